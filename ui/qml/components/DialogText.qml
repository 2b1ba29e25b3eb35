import QtQuick

// A text of a dialog card at the font's natural line height: plain text,
// wrapped at word boundaries within its width, read as static text.
Text {
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    color: Theme.text
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.ignored: !visible || text === ""
}
