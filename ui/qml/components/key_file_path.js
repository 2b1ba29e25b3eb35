.pragma library

// A file path inside a sentence wraps only between two of its folders: a
// word joiner after its leading "/" and after each "-" keeps the line
// breaker from leaving a lone "/" at a line's end or cutting a name such as
// "kelvra-keys" in two.
function unbroken(text) {
    const joined = path => path.replace(/^(~?\/)/, "$1\u2060").replace(/-/g, "-\u2060")
    return String(text).replace(/(^|\s)([~\/][^\s]*)/g, (match, before, path) => before + joined(path))
}
