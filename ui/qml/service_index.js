.pragma library

// The services by their picker row (`service_index`, `venue_provider_index`,
// the program's api::ProviderKind), and the names the window gives them and
// their models, in Chinese and English (api/service_catalog.h holds the
// same Chinese names for the program).

const doubao = 0
const gemini = 1
const openai = 2
const qwen = 3

const names = [["豆包同声传译", "Doubao Interpreter"], ["Gemini Live", "Gemini Live"],
               ["OpenAI Realtime", "OpenAI Realtime"], ["千问 Live", "Qwen Live"]]

const model_names = [["豆包同声传译 2.0", "Doubao Simultaneous Interpretation 2.0"],
                     ["Gemini 3.5 Live Translate", "Gemini 3.5 Live Translate"],
                     ["OpenAI gpt-realtime-translate", "OpenAI gpt-realtime-translate"],
                     ["千问 qwen3.8-livetranslate", "Qwen qwen3.8-livetranslate"]]
