/*
 * Watches one widget at a time through an event filter and turns files dropped on it into one text
 * signal. Nothing is heard until registerOn succeeds. Drags and drops pass the same path test, so
 * the cursor already shows whether a drop will be taken.
 */
#include "toolkit/drop_target.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace morvane {
namespace {

// Web links and other non-local URLs are skipped, so a mixed drop yields just its local files.
QStringList droppedFiles(const QMimeData* data) {
  QStringList paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths << QDir::toNativeSeparators(url.toLocalFile());
  return paths;
}

// One file is its path alone; several are each followed by CR LF.
QString dropText(const QStringList& paths) {
  if (paths.size() == 1) return paths.front();
  QString text;
  for (const QString& path : paths) text += path + QStringLiteral("\r\n");
  return text;
}

}  // namespace

NativeHandle nativeHandle(QWidget* control) { return control; }

DropTarget::DropTarget(QObject* parent) : QObject(parent) {}

bool DropTarget::registerOn(NativeHandle handle) {
  if (!handle) return false;
  // Only a move to another widget releases the old one; registering the same widget again merely
  // reinstalls the filter, which Qt does not duplicate.
  if (target_ && target_ != handle) {
    target_->removeEventFilter(this);
    target_->setAcceptDrops(false);
  }
  target_ = handle;
  target_->installEventFilter(this);
  target_->setAcceptDrops(true);
  return true;
}

bool DropTarget::eventFilter(QObject* watched, QEvent* event) {
  if (watched != target_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (droppedFiles(drag->mimeData()).isEmpty()) drag->ignore();
      else drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QStringList paths = droppedFiles(drop->mimeData());
      if (paths.isEmpty()) {
        drop->ignore();
        return true;
      }
      drop->acceptProposedAction();
      emit filesDropped(dropText(paths));
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace morvane
