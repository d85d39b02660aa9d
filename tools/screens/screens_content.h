#pragma once
// What the screenshot pages show that no panel route serves yet: a rich notice as
// the panel writes one, with its pictures on a local HTTP server of this program.

#include <memory>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QHttpServer;
class QJSEngine;
class QQmlEngine;

namespace qor::screens {

class ScreensContent : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // Markdown with a heading, a table, a picture that loads, one that fails, a quote
  // and links.
  Q_PROPERTY(QString richNotice READ richNotice CONSTANT)

 public:
  static ScreensContent* instance();
  static ScreensContent* create(QQmlEngine*, QJSEngine*);
  ~ScreensContent() override;

  // Serves the pictures on 127.0.0.1; false when no port could be had.
  bool start();
  QString richNotice() const;

 private:
  ScreensContent();
  std::unique_ptr<QHttpServer> server_;
  quint16 port_ = 0;
};

}  // namespace qor::screens
