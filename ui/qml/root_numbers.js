.pragma library

// Numbers the root's functions store into its int members and scroll
// offsets.

const int_max = 2147483647
const int_min = -2147483648

// `value` as a 32-bit int: the fraction dropped, the range saturated (QML
// would wrap it), 0 for what is not a number.
function to_int(value) {
    const number = Number(value)
    if (Number.isNaN(number))
        return 0
    return Math.max(int_min, Math.min(int_max, Math.trunc(number)))
}

// `value` rounded to a whole number, halves away from zero, saturated to
// a 32-bit int; 0 for what is not a number.
function rounded(value) {
    const number = Number(value)
    if (Number.isNaN(number))
        return 0
    const whole = Math.sign(number) * Math.floor(Math.abs(number) + 0.5)
    return Math.max(int_min, Math.min(int_max, whole))
}

// A request counter one up; it stays at the largest int.
function raised(counter) {
    return counter < int_max ? counter + 1 : int_max
}

// `index` moved by `step` around `count` entries, always in 0..count-1.
function wrapped(index, step, count) {
    return ((index + step) % count + count) % count
}

// The scroll offset (0 or negative) that shows the row at `top`, `height`
// high, in a list `visible` high: a row above the view comes to its top, a
// row below it to its bottom, a row in view leaves `scroll` as it is.
function scroll_to_row(scroll, top, height, visible) {
    if (-scroll > top)
        return -top
    if (top + height > visible - scroll)
        return Math.min(visible - top - height, 0)
    return scroll
}
