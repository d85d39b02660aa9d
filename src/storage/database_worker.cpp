/*
 * Runs posted jobs in order on one background thread whose loop owns the connection. Callers hand
 * work over through a queue guarded by a mutex, and the destructor's flag ends the loop only once
 * that queue is empty.
 */
#include "storage/database_worker.h"

namespace qor {

DatabaseWorker::DatabaseWorker() {
  thread_ = QThread::create([this] { loop(); });
  thread_->setObjectName(QStringLiteral("database"));
  thread_->start();
}

DatabaseWorker::~DatabaseWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_->wait();
  delete thread_;
}

void DatabaseWorker::post(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void DatabaseWorker::loop() {
  sql::Connection connection;
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) break;  // stopping and nothing left
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs with the mutex released, so a job may itself post another.
    job(connection);  // jobs catch their own failures and report them to their caller
  }
  connection.close();
}

}  // namespace qor
