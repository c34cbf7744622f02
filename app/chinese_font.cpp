#include "app/chinese_font.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <cstdio>

namespace morvane {

#ifndef _WIN32
namespace {

// Faces of the simplified forms, best first (the list of faces that cover
// Simplified Chinese holds the Traditional variants of a family too); after
// them any face that covers it.
const QStringList preferredFaces{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                 QStringLiteral("AR PL UMing CN")};

QString chineseFace() {
  const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
  for (const QString& face : preferredFaces)
    if (chinese.contains(face)) return face;
  return chinese.isEmpty() ? QString() : chinese.front();
}

}  // namespace
#endif

void installChineseFont() {
#ifndef _WIN32
  const QString face = chineseFace();
  if (face.isEmpty()) {
    // In English: a terminal draws with the same fonts, so Chinese would be
    // boxes here too.
    std::fputs("morvane: no installed font covers Chinese, so the window's text shows as boxes;"
               " install one, such as Debian's fonts-wqy-microhei\n",
               stderr);
    return;
  }
  // The Chinese face first, so that the captions' digits and "×" come from
  // it too, not from a wider Latin face; the desktop's face for the rest.
  QFont font = QApplication::font();
  font.setFamilies({face, QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
  QApplication::setFont(font);
#endif
}

}  // namespace morvane
