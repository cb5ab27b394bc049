#include "platform/FontFace.h"

#include <QFontDatabase>
#include <QStringList>

namespace platform {

namespace {

QStringList StandInsFor(const QString& name) {
  if (name != kDefaultFontName) return {};
#ifdef Q_OS_WIN
  // Japanese Windows has the face itself; elsewhere which Japanese faces are
  // there depends on the edition and the optional fonts installed.
  return {QStringLiteral("Meiryo UI"),    QStringLiteral("Meiryo"),
          QStringLiteral("Yu Gothic UI"), QStringLiteral("MS UI Gothic"),
          QStringLiteral("MS PGothic"),   QStringLiteral("IPAPGothic")};
#else
  return {QStringLiteral("IPAPGothic"), QStringLiteral("VL PGothic"),
          QStringLiteral("Noto Sans CJK JP"), QStringLiteral("TakaoPGothic")};
#endif
}

}  // namespace

QString InstalledFace(const QString& name) {
  // Not QFontDatabase::hasFamily: under fontconfig that runs the
  // configuration's substitutions for each name it is asked about.
  const QStringList installed = QFontDatabase::families();
  auto isInstalled = [&](const QString& face) {
    return installed.contains(face, Qt::CaseInsensitive);
  };
  if (isInstalled(name)) return name;
  for (const QString& standIn : StandInsFor(name))
    if (isInstalled(standIn)) return standIn;
  return name;
}

}  // namespace platform
