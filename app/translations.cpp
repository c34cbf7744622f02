#include "app/translations.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace morvane {

bool installChineseLocale(QApplication& app) {
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Debian ships qtbase_zh_CN; windeployqt merges the catalogues into qt_zh_CN.
  for (const QString& name : {QStringLiteral("qtbase_zh_CN"), QStringLiteral("qt_zh_CN")}) {
    auto* translator = new QTranslator(&app);
    if (translator->load(name, folder)) return QApplication::installTranslator(translator);
    delete translator;
  }
  return false;
}

void installChineseFont() {
#ifndef _WIN32
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                    font.family()});
  QApplication::setFont(font);
#endif
}

}  // namespace morvane
