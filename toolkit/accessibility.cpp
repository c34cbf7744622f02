/*
 * Gives Qt's accessibility layer its own descriptions for three kinds of widget. Qt passes class
 * names and objects to a factory function, which answers with an interface object or with null to
 * let Qt look further. Radio buttons get an interface that reads name, state and actions live from
 * the widget, while the other two only need a different role.
 */
#include "toolkit/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QRadioButton>

#include "toolkit/canvas.h"
#include "toolkit/picture_box.h"

namespace morvane {
namespace {

class RadioButtonAccessible : public QAccessibleWidget {
 public:
  explicit RadioButtonAccessible(QRadioButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

  QString text(QAccessible::Text kind) const override {
    // An accessible name set on the widget wins; otherwise a caption such as "&PNG" is read as
    // "PNG".
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
      return button()->text().remove(QLatin1Char('&'));  // without the shortcut mark
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    // The role alone carries no check state, so it is added to what the base class reports.
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = button()->isChecked();
    state.pressed = button()->isDown();
    return state;
  }

  QStringList actionNames() const override {
    QStringList names;
    // Offered only while enabled, matching the check in doAction.
    if (widget()->isEnabled()) names << toggleAction();
    return names + QAccessibleWidget::actionNames();
  }

  // Selecting through assistive technology is a click, as Space is: the
  // selected button stays selected and the others are deselected.
  void doAction(const QString& action) override {
    if (action == toggleAction() || action == pressAction()) {
      if (widget()->isEnabled()) button()->click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  QRadioButton* button() const { return static_cast<QRadioButton*>(widget()); }
};

QAccessibleInterface* accessibleControl(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  // Null means not handled here, so Qt goes on to its other descriptions.
  if (!widget) return nullptr;
  if (className == QLatin1String("QRadioButton"))
    if (auto* radio = qobject_cast<QRadioButton*>(widget)) return new RadioButtonAccessible(radio);
  if (className == QLatin1String(PictureBox::staticMetaObject.className()))
    return new QAccessibleWidget(widget, QAccessible::Graphic);
  if (className == QLatin1String(Canvas::staticMetaObject.className()))
    return new QAccessibleWidget(widget, QAccessible::Canvas);
  return nullptr;
}

}  // namespace

void installAccessibleRoles() { QAccessible::installFactory(accessibleControl); }

}  // namespace morvane
