import QtQuick

// The arrow between two cards of the route diagram: a shaft with a head
// pointing right, drawn in its own 20 × 14 box.
IconPath {
    width: 20
    height: 14
    view_width: 20
    view_height: 14
    path: "M 1 7 L 18 7 M 13 2 L 18 7 L 13 12"
    stroke_width: 1.5
    stroke_color: Theme.text_muted
}
