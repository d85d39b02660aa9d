#pragma once
// The QObjects alive in the process, counted by class through Qt's object hooks (the
// ones debugging tools use): a page opened and closed again must leave no more of
// its objects than there were before. Only one counter may be installed at a time;
// it chains to whatever hooks were there before it and puts them back when it goes.

#include <QByteArray>
#include <QMutex>
#include <QObject>

#include <map>
#include <unordered_set>

QT_BEGIN_NAMESPACE
extern quintptr Q_CORE_EXPORT qtHookData[];
QT_END_NAMESPACE

namespace qor::test {

class LiveObjects {
 public:
  LiveObjects() {
    current() = this;
    previousAdd_ = qtHookData[kAdd];
    previousRemove_ = qtHookData[kRemove];
    qtHookData[kAdd] = reinterpret_cast<quintptr>(&added);
    qtHookData[kRemove] = reinterpret_cast<quintptr>(&removed);
  }
  ~LiveObjects() {
    qtHookData[kAdd] = previousAdd_;
    qtHookData[kRemove] = previousRemove_;
    current() = nullptr;
  }
  LiveObjects(const LiveObjects&) = delete;
  LiveObjects& operator=(const LiveObjects&) = delete;

  // Every live object made since the counter was installed, by class name (a QML
  // type's objects under the name of the type the document declares).
  std::map<QByteArray, int> byClass() const {
    QMutexLocker lock(&mutex_);
    std::map<QByteArray, int> out;
    for (QObject* o : objects_) ++out[className(o)];
    return out;
  }
  int total() const {
    QMutexLocker lock(&mutex_);
    return int(objects_.size());
  }

  // The classes with more live objects in `after` than in `before`, with how many more.
  static std::map<QByteArray, int> grown(const std::map<QByteArray, int>& before,
                                         const std::map<QByteArray, int>& after) {
    std::map<QByteArray, int> out;
    for (const auto& [name, n] : after) {
      const auto was = before.find(name);
      const int more = n - (was == before.end() ? 0 : was->second);
      if (more > 0) out[name] = more;
    }
    return out;
  }

 private:
  // Qt's hook slots for a made and a destroyed object.
  static constexpr int kAdd = 3;
  static constexpr int kRemove = 4;
  using Hook = void (*)(QObject*);

  static LiveObjects*& current() {
    static LiveObjects* counter = nullptr;
    return counter;
  }
  static void added(QObject* o) {
    LiveObjects* self = current();
    if (!self) return;
    {
      QMutexLocker lock(&self->mutex_);
      self->objects_.insert(o);
    }
    if (self->previousAdd_) reinterpret_cast<Hook>(self->previousAdd_)(o);
  }
  static void removed(QObject* o) {
    LiveObjects* self = current();
    if (!self) return;
    {
      QMutexLocker lock(&self->mutex_);
      self->objects_.erase(o);
    }
    if (self->previousRemove_) reinterpret_cast<Hook>(self->previousRemove_)(o);
  }
  // QML types made from a document carry a suffix per engine ("Card_QMLTYPE_12");
  // the part before it names the type.
  static QByteArray className(QObject* o) {
    QByteArray name = o->metaObject()->className();
    const int cut = name.indexOf("_QMLTYPE_");
    if (cut > 0) name.truncate(cut);
    const int anonymous = name.indexOf("_QML_");
    if (anonymous > 0) name.truncate(anonymous);
    return name;
  }

  mutable QMutex mutex_;
  std::unordered_set<QObject*> objects_;
  quintptr previousAdd_ = 0;
  quintptr previousRemove_ = 0;
};

}  // namespace qor::test
