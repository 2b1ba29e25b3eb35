.pragma library

// Reads of the root's list members that tolerate a list that is unset or
// too short, as the program may leave either.

// Entry `index` of `list`, or `fallback` without a list or such an entry.
function entry(list, index, fallback) {
    if (!list || !Number.isInteger(index) || index < 0 || index >= list.length)
        return fallback
    const value = list[index]
    return value === undefined ? fallback : value
}

// The row count; 0 without a list.
function length(list) {
    return list ? list.length : 0
}

// Whether one of the first `count` entries is set; a missing entry counts
// as not set.
function any_true(list, count) {
    if (!list)
        return false
    for (let i = 0; i < count && i < list.length; ++i) {
        if (list[i])
            return true
    }
    return false
}

// Field `name` of a row read through a row model's `get`, or `fallback`.
function field(row, name, fallback) {
    const value = row[name]
    return value === undefined ? fallback : value
}

// A copy of `list` with entry `index` set to `value`; null when there is no
// such entry or it already holds the value.
function with_entry(list, index, value) {
    if (!list || index < 0 || index >= list.length || list[index] === value)
        return null
    const copy = Array.prototype.slice.call(list)
    copy[index] = value
    return copy
}
