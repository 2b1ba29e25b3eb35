pragma Singleton
import QtQuick

// The colour scheme flag and the design tokens of both schemes. Colours
// with an alpha are #AARRGGBB.
QtObject {
    readonly property color accent: dark ? "#5a8cf0" : "#2f6feb"
    readonly property color accent_strong: dark ? "#77a2f4" : "#255ac0"
    readonly property color accent_medium: dark ? "#6a98f3" : "#2963d2"
    readonly property color on_accent: dark ? "#0e1a33" : "#ffffff"
    readonly property color accent_soft: dark ? "#1a5a8cf0" : "#1a2f6feb"
    readonly property color background: dark ? "#1f1f1f" : "#fafafa"
    readonly property color border: dark ? "#363636" : "#e5e5e5"
    readonly property color fill_muted: dark ? "#2d2d2d" : "#ededed"
    readonly property color danger: dark ? "#f06363" : "#dc2626"
    readonly property color danger_border: dark ? "#4df06363" : "#4ddc2626"
    readonly property color danger_strong: dark ? "#f27673" : "#c12825"
    readonly property color danger_soft: dark ? "#1af06363" : "#1adc2626"
    property bool dark: false
    readonly property color text_secondary: dark ? "#cccccc" : "#2b2b2b"
    readonly property color text: dark ? "#ececec" : "#111111"
    readonly property color accent_border: dark ? "#4d5a8cf0" : "#4d2f6feb"
    readonly property color tint_faint: dark ? "#0dececec" : "#0d111111"
    readonly property color accent_translucent: dark ? "#a65a8cf0" : "#a62f6feb"
    readonly property color tint_medium: dark ? "#38ececec" : "#38111111"
    readonly property int duration_normal: 200
    readonly property int duration_fast: 150
    readonly property color text_muted: dark ? "#a1a1a1" : "#6b6b6b"
    readonly property color scrim: dark ? "#99000000" : "#61111111"
    readonly property color tint_light: dark ? "#17ececec" : "#17111111"
    readonly property color tint_strong: dark ? "#4dececec" : "#4d111111"
    readonly property real radius_large: 16
    readonly property real radius_medium: 12
    readonly property real radius_small: 8
    readonly property color icon: dark ? "#d1d1d1" : "#636363"
    readonly property color icon_secondary: icon
    readonly property color text_faint: dark ? "#9f9f9f" : "#8b8b8b"
    readonly property color surface_alt: dark ? "#2c2c2c" : "#fcfcfc"
    readonly property color field_fill: dark ? "#313131" : "#f4f4f4"
    readonly property color surface_raised: dark ? "#373737" : surface
    readonly property color shadow: dark ? "#66000000" : "#14111111"
    readonly property color surface_sunken: dark ? "#101010" : "#f1f1f1"
    readonly property real space_xs: 4
    readonly property real space_s: 8
    readonly property real space_m: 12
    readonly property real space_l: 16
    readonly property real space_xl: 20
    readonly property real space_2xl: 24
    readonly property real space_3xl: 32
    readonly property color success: dark ? "#3ec46d" : "#17a34a"
    readonly property color success_soft: dark ? "#1f3ec46d" : "#1f17a34a"
    readonly property color surface: dark ? "#2a2a2a" : "#ffffff"
    readonly property real font_size_display: 32
    readonly property real font_size_body: 16
    readonly property real font_size_title: 20
    readonly property real font_size_small: 14
    readonly property real font_size_heading: 24
    readonly property real font_size_caption: 12
    readonly property color warning: dark ? "#e8c14a" : "#eab308"
    readonly property color warning_text: dark ? "#e8c14a" : "#7f6423"
    readonly property color warning_soft: dark ? "#29e8c14a" : "#29eab308"
}
