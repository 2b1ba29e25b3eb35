import QtQuick
import QtTest
import Kelvra.Ui

TestCase {
    name: "Theme"

    function cleanup() {
        Theme.dark = false
    }

    function test_scheme_switches_colours_not_lengths() {
        compare(Theme.background, "#fafafa")
        compare(Theme.surface_raised, Theme.surface)
        Theme.dark = true
        compare(Theme.background, "#1f1f1f")
        compare(Theme.surface_raised, "#373737")
        compare(Theme.space_l, 16)
        compare(Theme.duration_normal, 200)
    }

    function test_icon_colours_always_equal() {
        for (const dark of [false, true]) {
            Theme.dark = dark
            compare(Theme.icon_secondary, Theme.icon)
        }
    }
}
