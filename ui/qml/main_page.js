.pragma library

// The main view's pages by their `active_page` number (the program's
// api::MainPage).

const meeting = 0
const history = 1
const venue = 2
