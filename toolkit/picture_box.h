#pragma once
// A picture box: holds the exact bytes it was given and shows them decoded,
// stretched over its whole client area (proportions not kept), or nothing
// when they do not decode.

#include <QFrame>
#include <QImage>
#include <QSize>
#include <vector>

#include "core/area_average.h"
#include "core/bytes.h"
#include "core/picture/row_sink.h"

namespace morvane {

class PictureBox : public QFrame {
  Q_OBJECT

 public:
  explicit PictureBox(QWidget* parent = nullptr);

  void setPicture(const Bytes& bytes);
  // Holds and shows the bytes if they decode (true); otherwise leaves the
  // box as it was (false). The decode is the one showing them takes.
  // The same decode also reduces them to each of `alsoAt`, kept with them.
  bool setPictureIfItDecodes(const Bytes& bytes, const std::vector<PictureSize>& alsoAt = {});
  const Bytes& picture() const { return bytes_; }
  // The held bytes reduced to `size` by the decode that took them in, the
  // same as a decode to that size alone gives; null when none was made.
  const AreaReducer* reducedTo(PictureSize size) const;
  // What is on screen: the client area's image (null when blank).
  const QImage& shown() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Bytes bytes_;
  // Decoded straight to the size shown, when first shown: no full-size
  // picture is kept. Qt holds back the resize event of a hidden widget, so
  // the size is checked on use, and a new size decodes again.
  mutable QImage shown_;
  mutable QSize shownSize_;  // what shown_ was made for (invalid: not yet)
  std::vector<PictureSize> reducedSizes_;
  std::vector<AreaReducer> reductions_;  // of bytes_, one for each of reducedSizes_
};

}  // namespace morvane
