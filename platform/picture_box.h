#pragma once
// A picture box: holds the exact bytes it was given and shows them decoded,
// stretched over its whole client area (proportions not kept), or nothing
// when they do not decode.

#include <QFrame>
#include <QImage>

#include "platform/bytes.h"

namespace morvane {

class PictureBox : public QFrame {
  Q_OBJECT

 public:
  explicit PictureBox(QWidget* parent = nullptr);

  void setPicture(const Bytes& bytes);
  const Bytes& picture() const { return bytes_; }
  // What is on screen: the client area's image (null when blank).
  const QImage& shown() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void render();

  Bytes bytes_;
  QImage shown_;
};

}  // namespace morvane
