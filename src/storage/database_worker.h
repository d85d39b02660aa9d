#pragma once
// The one background thread that owns the database connection. Jobs run one at a
// time in the order they were posted; each gets the connection.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include <QThread>

#include "storage/database_sql.h"

namespace qor {

class DatabaseWorker {
 public:
  using Job = std::function<void(sql::Connection&)>;

  DatabaseWorker();
  // Runs the jobs already posted, then closes the connection and joins the thread.
  ~DatabaseWorker();
  DatabaseWorker(const DatabaseWorker&) = delete;
  DatabaseWorker& operator=(const DatabaseWorker&) = delete;

  void post(Job job);

 private:
  void loop();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  QThread* thread_ = nullptr;
};

}  // namespace qor
