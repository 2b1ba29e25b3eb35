.pragma library

// The settings window's pages by their `settings_page` number.

const service = 0
const audio_devices = 1
const general = 2
const account = 3
const api_usage = 4
