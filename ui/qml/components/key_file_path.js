.pragma library

// A file path inside a sentence wraps only after a "/": a word joiner after
// each "-" keeps the line breaker from cutting a name such as "kelvra-keys"
// in two.
function unbroken(text) {
    return String(text).replace(/(^|\s)([~\/][^\s]*)/g,
                                (match, before, path) => before + path.replace(/-/g, "-\u2060"))
}
