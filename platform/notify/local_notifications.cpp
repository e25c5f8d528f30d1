#include "platform/notify/local_notifications.h"

#include <algorithm>

#include "platform/log/logger.h"
#include "platform/prefs/atomic_file.h"

namespace grv::notify {

struct LocalNotifications::Loaded {
  std::vector<ScheduledNotification> entries;
  int staleTempFiles = 0;
  std::optional<std::string> unreadable;  // why the file could not be used
  std::optional<std::string> keptAs;      // where it was moved aside
  std::optional<std::string> keepFailed;  // why it could not be moved aside
  std::vector<std::string> skipped;       // entries that could not be read, each with why
  std::optional<std::string> copyFailed;  // why the file as read could not be kept beside it
};

std::shared_ptr<LocalNotifications> LocalNotifications::create(std::filesystem::path scheduleFile,
                                                               std::shared_ptr<DesktopNotifier> notifier,
                                                               Scheduler& scheduler) {
  return std::make_shared<LocalNotifications>(std::move(scheduleFile), std::move(notifier), scheduler);
}

LocalNotifications::LocalNotifications(std::filesystem::path scheduleFile, std::shared_ptr<DesktopNotifier> notifier,
                                       Scheduler& scheduler)
    : file_(std::move(scheduleFile)), notifier_(std::move(notifier)), scheduler_(scheduler) {}

LocalNotifications::~LocalNotifications() { timer_.cancel(); }

Task<void> LocalNotifications::initialize() {
  auto self = shared_from_this();
  if (!opened_) {
    opened_ = std::make_shared<Completer<bool>>();
    std::exception_ptr failure;
    try {
      co_await open();
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) logger().error("Notifications: the schedule could not be opened", describeException(failure));
    opened_->complete(true);
    co_return;
  }
  auto opened = opened_;
  (void)co_await opened->future();
}

Task<void> LocalNotifications::open() {
  std::filesystem::path file = file_;
  auto load = [file]() -> Loaded {
    Loaded out;
    out.staleTempFiles = removeStaleTempFiles(file);
    auto text = readFileIfPresent(file);
    if (!text) {
      out.unreadable = text.error();
    } else if (*text) {
      auto content = scheduleFromText(**text);
      if (content) {
        out.entries = std::move(content->entries);
        out.skipped = std::move(content->skipped);
        if (!out.skipped.empty()) {
          // The file as read is kept beside it before a later write leaves the skipped entries out.
          std::filesystem::path copy = file;
          copy += std::string(kCorruptBackupSuffix);
          if (auto kept = writeFileAtomically(copy, **text)) {
            out.keptAs = copy.string();
          } else {
            out.copyFailed = kept.error();
          }
        }
        return out;
      }
      out.unreadable = content.error();
    } else {
      return out;
    }
    auto kept = keepCorruptCopy(file);
    if (kept) {
      out.keptAs = kept->string();
    } else {
      out.keepFailed = kept.error();
    }
    return out;
  };
  Task<Loaded> loading = executor_.run(std::move(load));  // named: g++ 12 and co_await
  Loaded loaded = co_await std::move(loading);
  if (loaded.staleTempFiles > 0)
    logger().info("Notifications: removed " + std::to_string(loaded.staleTempFiles) +
                  " temporary file(s) of an interrupted write of " + file_.string());
  if (loaded.unreadable) {
    if (loaded.keptAs) {
      logger().error("Notifications: the schedule file " + file_.string() + " cannot be used (" + *loaded.unreadable +
                     "); it is kept as " + *loaded.keptAs + " and the schedule starts empty");
    } else {
      persist_ = false;
      logger().error("Notifications: the schedule file " + file_.string() + " cannot be used (" + *loaded.unreadable +
                     ") nor moved aside (" + loaded.keepFailed.value_or("") +
                     "); it is left as it is and this run keeps its notifications in memory only");
    }
  }
  for (const auto& why : loaded.skipped) {
    logger().error("Notifications: in the schedule file " + file_.string() + ", " + why +
                   "; it is skipped and the other notifications are kept" +
                   (loaded.keptAs ? " (the file as read is kept as " + *loaded.keptAs + ")" : std::string()));
  }
  if (loaded.copyFailed) {
    persist_ = false;
    logger().error("Notifications: the schedule file " + file_.string() + " could not be kept aside (" +
                   *loaded.copyFailed + "); it is left as it is and this run keeps its notifications in memory only");
  }
  // A notification scheduled before the file was read wins over the file's entry.
  for (auto& entry : loaded.entries) entries_.try_emplace(entry.id, std::move(entry));
  showMissed();
  if (!loaded.skipped.empty()) changed();  // the file keeps what could be read
  rearm();
}

Task<void> LocalNotifications::schedule(ScheduledNotification notification) {
  auto self = shared_from_this();
  co_await initialize();
  notification.at = notification.at.toUtc();
  entries_[notification.id] = std::move(notification);
  changed();
  rearm();
}

Task<void> LocalNotifications::cancel(int id) {
  auto self = shared_from_this();
  co_await initialize();
  if (entries_.erase(id) == 0) co_return;
  changed();
  rearm();
}

Task<void> LocalNotifications::cancelAll() {
  auto self = shared_from_this();
  co_await initialize();
  if (entries_.empty()) co_return;
  entries_.clear();
  changed();
  rearm();
}

std::vector<ScheduledNotification> LocalNotifications::pending() const {
  std::vector<ScheduledNotification> out;
  for (const auto& [id, entry] : entries_) out.push_back(entry);
  return out;
}

Task<void> LocalNotifications::flush() {
  auto self = shared_from_this();
  if (!writing_ && !dirty_) co_return;
  auto done = std::make_shared<Completer<bool>>();
  flushWaiters_.push_back(done);
  (void)co_await done->future();
}

void LocalNotifications::show(const ScheduledNotification& notification, const char* why) {
  logger().info(std::string("Notifications: ") + why + ": notification " + std::to_string(notification.id) +
                " due at " + notification.at.toIso8601String() + ": \"" + notification.title + "\" - " +
                notification.body);
  if (notifier_) notifier_->show(notification.id, notification.title, notification.body);
}

void LocalNotifications::showMissed() {
  const DateTime now = scheduler_.now();
  bool any = false;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.at.isAfter(now)) {
      ++it;
      continue;
    }
    any = true;
    show(it->second, "missed while the app was closed");
    if (auto next = nextOccurrence(it->second.at, it->second.match, now)) {
      it->second.at = *next;
      ++it;
    } else {
      it = entries_.erase(it);
    }
  }
  if (any) changed();
}

void LocalNotifications::fireDue() {
  const DateTime now = scheduler_.now();
  std::vector<int> due;
  for (const auto& [id, entry] : entries_)
    if (!entry.at.isAfter(now)) due.push_back(id);
  std::sort(due.begin(), due.end(),
            [this](int a, int b) { return entries_.at(a).at < entries_.at(b).at || (entries_.at(a).at == entries_.at(b).at && a < b); });
  for (int id : due) {
    auto it = entries_.find(id);
    show(it->second, "reminder due");
    if (auto next = nextOccurrence(it->second.at, it->second.match, now)) {
      it->second.at = *next;
    } else {
      entries_.erase(it);
    }
  }
  if (!due.empty()) changed();
  rearm();
}

void LocalNotifications::rearm() {
  timer_.cancel();
  if (entries_.empty()) return;
  DateTime earliest = entries_.begin()->second.at;
  for (const auto& [id, entry] : entries_) earliest = std::min(earliest, entry.at);
  const Duration wait = std::max(Duration::zero(), earliest - scheduler_.now());
  std::weak_ptr<LocalNotifications> weak = weak_from_this();
  timer_ = scheduler_.after(wait, [weak] {
    if (auto self = weak.lock()) self->fireDue();
  });
}

void LocalNotifications::changed() {
  if (!persist_) return;
  dirty_ = true;
  if (writing_) return;
  writing_ = true;
  spawn(writeBehind(shared_from_this()));
}

Task<void> LocalNotifications::writeBehind(std::shared_ptr<LocalNotifications> self) {
  while (self->dirty_) {
    self->dirty_ = false;
    std::string text = scheduleToText(self->pending());
    std::filesystem::path file = self->file_;
    auto write = [file, text]() -> std::optional<std::string> {
      auto written = writeFileAtomically(file, text);
      if (written) return std::nullopt;
      return written.error();
    };
    Task<std::optional<std::string>> writing = self->executor_.run(std::move(write));  // named: g++ 12
    std::optional<std::string> error = co_await std::move(writing);
    if (error && !self->writeFailed_) {
      self->writeFailed_ = true;
      logger().error("Notifications: the schedule could not be written to " + self->file_.string(), *error);
    } else if (!error) {
      self->writeFailed_ = false;
    }
  }
  self->writing_ = false;
  auto waiters = std::move(self->flushWaiters_);
  self->flushWaiters_.clear();
  for (auto& w : waiters) w->complete(true);
}

}  // namespace grv::notify
