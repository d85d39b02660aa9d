#pragma once
// A paged list for the gallery and the kit's scenes: numbered rows a short wait
// after each ask, in pages of `pageSize` up to `pages` pages; or no rows at all; or
// a failure.

#include <QtQml/qqmlregistration.h>

#include "kit/collection/panel_list_model.h"

namespace qor::kit {

// (The base is named in full: the type registrar does not look names up in the
// namespace, and QML tools would not know the list for a PanelListModel.)
class SamplePanelList : public qor::kit::PanelListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY settingsChanged)
  Q_PROPERTY(int pages MEMBER pages_ NOTIFY settingsChanged)
  Q_PROPERTY(int pageSize MEMBER pageSize_ NOTIFY settingsChanged)
  Q_PROPERTY(int delayMs MEMBER delayMs_ NOTIFY settingsChanged)
  // How many pages were asked for.
  Q_PROPERTY(int fetches READ fetches NOTIFY fetched)
 public:
  enum Mode { Pages, NoRows, Failing };
  Q_ENUM(Mode)
  enum Role { NumberRole = Qt::UserRole + 1 };

  using PanelListModel::PanelListModel;
  Mode mode() const { return mode_; }
  void setMode(Mode m);
  int fetches() const { return fetches_; }
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void settingsChanged();
  void fetched();

 protected:
  QCoro::Task<Page> fetchPage(int page) override;

 private:
  Mode mode_ = Pages;
  int pages_ = 3;
  int pageSize_ = 12;
  int delayMs_ = 400;
  int fetches_ = 0;
};

}  // namespace qor::kit
