import QtQuick
import QtTest
import Kelvra.Ui

TestCase {
    name: "Tr"

    property string picked: Tr.t("准备就绪", "Ready")

    function cleanup() {
        Lang.select_language("")
    }

    function test_picks_by_language() {
        compare(picked, "准备就绪")
        verify(Lang.select_language("en"))
        compare(Lang.index, 1)
        compare(picked, "Ready")
        verify(!Lang.select_language("de"))
        compare(Lang.index, 1)
        verify(Lang.select_language(""))
        compare(picked, "准备就绪")
    }

    function test_missing_english_gives_chinese() {
        Lang.select_language("en")
        compare(Tr.t("待定"), "待定")
        compare(Tr.t(undefined, undefined), "")
    }

    function test_placeholders_in_order() {
        compare(Tr.t("{} 分钟", "{} min", [12]), "12 分钟")
        Lang.select_language("en")
        compare(Tr.t("{} 分钟", "{} min", [12]), "12 min")
        compare(Tr.t("{} / {}", "{} / {}", [1]), "1 / {}")
        compare(Tr.t("无", "none", []), "none")
    }
}
