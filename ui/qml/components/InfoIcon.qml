import QtQuick
import QtQuick.Shapes
import "svg_path.js" as SvgPath

// Muted line icons of cards and notes; `name` picks one by exact comparison,
// any other name draws nothing and keeps the box. Round caps, so the
// 0.01-long dots of "wallet" and "alert" draw as dots.
Item {
    id: info_icon

    property string name
    property color color: Theme.text_muted

    implicitWidth: 18
    implicitHeight: 18

    readonly property var paths: ({
        "wallet": "M 5 4 L 19 4 L 19 7 M 4 7 L 20 7 L 20 20 L 4 20 Z M 20 11 L 15 11 L 15 16 L 20 16 M 16.5 13.5 L 16.51 13.5",
        "return": "M 20 4 L 20 11 Q 20 12.2426 19.1213 13.1213 Q 18.2426 14 17 14 L 4 14 M 9 9 L 4 14 L 9 19",
        "mic": "M 12 3 C 10.34 3 9 4.34 9 6 L 9 12 C 9 13.66 10.34 15 12 15 C 13.66 15 15 13.66 15 12 L 15 6 C 15 4.34 13.66 3 12 3 Z M 5 11 Q 5 13.8995 7.0503 15.9497 Q 9.1005 18 12 18 Q 14.8995 18 16.9497 15.9497 Q 19 13.8995 19 11 M 12 18 L 12 21",
        "speaker": "M 11 5 L 6 9 L 3 9 L 3 15 L 6 15 L 11 19 Z M 15.5 8.5 Q 16.9293 9.9582 16.9293 12 Q 16.9293 14.0418 15.5 15.5 M 18.5 5.5 Q 20.2922 7.2168 20.9515 9.6084 Q 21.6107 12 20.9515 14.3916 Q 20.2922 16.7832 18.5008 18.4993",
        "key": "M 8 11 Q 6.3431 11 5.1716 12.1716 Q 4 13.3431 4 15 Q 4 16.6569 5.1716 17.8284 Q 6.3431 19 8 19 Q 9.6569 19 10.8284 17.8284 Q 12 16.6569 12 15 Q 12 13.3431 10.8284 12.1716 Q 9.6569 11 8 11 M 10.8 12.2 L 19 4 M 16 7 L 19 10 M 14 9 L 16 11",
        "card": "M 6 6 L 18 6 Q 18.8284 6 19.4142 6.5858 Q 20 7.1716 20 8 L 20 16 Q 20 16.8284 19.4142 17.4142 Q 18.8284 18 18 18 L 6 18 Q 5.1716 18 4.5858 17.4142 Q 4 16.8284 4 16 L 4 8 Q 4 7.4641 4.2679 7 Q 4.5359 6.5359 5 6.2679 Q 5.4641 6 6 6 Z M 8 10 L 8 14 M 12 10 L 12 14 M 16 10 L 16 14",
        "monitor": "M 3 4 L 21 4 L 21 16 L 3 16 Z M 8 20 L 16 20 M 12 16 L 12 20",
        "user": "M 12 3 Q 10.3431 3 9.1716 4.1716 Q 8 5.3431 8 7 Q 8 8.6569 9.1716 9.8284 Q 10.3431 11 12 11 Q 13.6569 11 14.8284 9.8284 Q 16 8.6569 16 7 Q 16 5.3431 14.8284 4.1716 Q 13.6569 3 12 3 M 4 21 L 4 19 Q 4 15.6863 6.3431 13.3431 Q 8.6863 11 12 11 Q 15.3137 11 17.6569 13.3431 Q 20 15.6863 20 19 L 20 21",
        "shield": "M 12 3 L 5 6 L 5 12 C 5 16.5 8 19.5 12 21 C 16 19.5 19 16.5 19 12 L 19 6 Z",
        "alert": "M 12 3 Q 8.2721 3 5.636 5.636 Q 3 8.2721 3 12 Q 3 15.7279 5.636 18.364 Q 8.2721 21 12 21 Q 15.7279 21 18.364 18.364 Q 21 15.7279 21 12 Q 21 8.2721 18.364 5.636 Q 15.7279 3 12 3 M 12 8 L 12 13 M 12 16.5 L 12 16.51"
    })

    IconPath {
        objectName: "glyph"
        anchors.fill: parent
        path: SvgPath.lookup(info_icon.paths, info_icon.name)
        stroke_color: info_icon.color
        cap_style: ShapePath.RoundCap
        join_style: ShapePath.RoundJoin
    }
}
