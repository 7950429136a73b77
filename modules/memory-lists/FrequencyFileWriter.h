#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>

// Writes the lists file away from the UI thread, one save after the other, each through the atomic
// helper. A save whose text a later save has superseded before it began is not written. Each save's
// `done(ok, why)` runs on this object's thread; the destructor waits for the writes under way.
class FrequencyFileWriter : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(bool ok, const QString& why)>;

    explicit FrequencyFileWriter(QObject* parent = nullptr);
    ~FrequencyFileWriter() override;

    // `text` is the file's whole new contents, fixed now.
    void Save(const QString& path, QByteArray text, Done done);
    // Blocks until every save started so far has been written or dropped.
    void WaitForDone();
    // How many saves were started.
    std::uint64_t SavesStarted() const { return _latest->load(); }

private:
    QThreadPool _pool;
    // Shared with the tasks, so that a task knows whether a newer save followed it.
    std::shared_ptr<std::atomic<std::uint64_t>> _latest = std::make_shared<std::atomic<std::uint64_t>>(0);
};
