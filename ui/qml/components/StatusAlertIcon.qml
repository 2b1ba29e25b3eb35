import QtQuick
import QtQuick.Shapes

// Amber circled exclamation mark of a status mark that does not hold. Round
// caps, so the mark's 0.01-long dot draws as a dot.
IconPath {
    implicitWidth: 18
    implicitHeight: 18
    path: "M 21 12 Q 21 15.7279 18.364 18.364 Q 15.7279 21 12 21 Q 8.2721 21 5.636 18.364 Q 3 15.7279 3 12 "
        + "Q 3 8.2721 5.636 5.636 Q 8.2721 3 12 3 Q 15.7279 3 18.364 5.636 Q 21 8.2721 21 12 "
        + "M 12 8 L 12 13 M 12 16.5 L 12 16.51"
    stroke_color: Theme.warning_text
    cap_style: ShapePath.RoundCap
}
