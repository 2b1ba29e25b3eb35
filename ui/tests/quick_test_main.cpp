// Runs one tst_*.qml (-input) against the Kelvra.Ui module.
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

#include "ui/button_accessibility.h"
#include "ui/secret_input_accessibility.h"
#include "ui/selection_input_accessibility.h"
#include "ui/tests/a11y_probe.h"
#include "ui/tests/quick_test_rows.h"

// Links the statically built QML module into the test program and prepares the engine before a
// test file loads, so that the QML tests find the module, the accessibility hooks and the TestRows
// singleton.
Q_IMPORT_QML_PLUGIN(Kelvra_UiPlugin)

class QuickTestSetup : public QObject {
  Q_OBJECT

 public slots:
  // Qt Quick Test calls this slot by its name.
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Before the test file loads, so its items become nodes.
    kelvra::ui::register_a11y_probe();
    kelvra::ui::install_button_accessibility();
    kelvra::ui::install_secret_input_accessibility();
    kelvra::ui::install_selection_input_accessibility();
    qmlRegisterSingletonInstance("Kelvra.Test", 1, 0, "TestRows", &rows_);
  }

 private:
  // The QML registration refers to this object without owning it, so it lives as long as the setup
  // object.
  kelvra::ui::QuickTestRows rows_;
};

QUICK_TEST_MAIN_WITH_SETUP(kelvra_ui, QuickTestSetup)

#include "quick_test_main.moc"
