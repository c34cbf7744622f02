/*
 * Sets the default locale, then installs the first of two Qt catalogues that loads.
 */
#include "app/translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace morvane {

bool installChineseLocale(QApplication& app) {
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Debian ships qtbase_zh_CN; windeployqt merges the catalogues into qt_zh_CN.
  for (const QString& name : {QStringLiteral("qtbase_zh_CN"), QStringLiteral("qt_zh_CN")}) {
    // The application owns an installed translator, which must outlive this call; one whose
    // catalogue does not load is deleted at once.
    auto* translator = new QTranslator(&app);
    if (translator->load(name, folder)) return QApplication::installTranslator(translator);
    delete translator;
  }
  return false;
}

}  // namespace morvane
