// What the production module ships: its pages and components, and no gallery page
// (those are a module of their own, linked only by the screenshot program and tests).
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QStringList>

TEST(KitModule, HoldsNoGalleryPage) {
  // The module's resources are linked into this program: a component is there.
  ASSERT_TRUE(QFile::exists(QStringLiteral(":/qt/qml/Qor/Kit/qml/Icon.qml")));
  QStringList galleries;
  QDirIterator it(QStringLiteral(":/qt/qml/Qor/Kit"), QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.contains(QLatin1String("gallery"), Qt::CaseInsensitive)) galleries << path;
  }
  EXPECT_TRUE(galleries.isEmpty()) << galleries.join(QLatin1Char(' ')).toStdString();
}
