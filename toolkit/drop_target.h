#pragma once
// The non-drawn drop-target component: registered on a widget, it raises
// filesDropped when files are dropped there. The text is the full
// path for one file, or every path followed by CR LF for several. Other
// dropped data is ignored.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace morvane {

// The toolkit's handle of a control: the widget itself, since Qt needs no
// native window to accept drops.
using NativeHandle = QWidget*;
NativeHandle nativeHandle(QWidget* control);

class DropTarget : public QObject {
  Q_OBJECT

 public:
  explicit DropTarget(QObject* parent = nullptr);

  // True on success.
  bool registerOn(NativeHandle handle);

 signals:
  void filesDropped(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> target_;
};

}  // namespace morvane
