#include "modules/memory-lists/FrequencyFileWriter.h"

#include "engine/UiDispatcher.h"
#include "models/AtomicFile.h"

#include <QtConcurrent/QtConcurrentRun>

FrequencyFileWriter::FrequencyFileWriter(QObject* parent) : QObject(parent)
{
    // One thread: the saves are written in the order they were started.
    _pool.setMaxThreadCount(1);
    _pool.setExpiryTimeout(-1);
}

FrequencyFileWriter::~FrequencyFileWriter()
{
    WaitForDone();
}

void FrequencyFileWriter::Save(const QString& path, QByteArray text, Done done)
{
    const std::uint64_t generation = ++*_latest;
    // The destructor waits for the pool, so the task may call back through `this`.
    (void)QtConcurrent::run(&_pool,
                            [this, latest = _latest, generation, path, text = std::move(text), done = std::move(done)] {
                                bool ok = true;
                                QString why;
                                if (latest->load() == generation)
                                    ok = AtomicFile::Write(path, text, &why);
                                if (!done)
                                    return;
                                UiDispatcher::Post(this, [done, ok, why] { done(ok, why); });
                            });
}

void FrequencyFileWriter::WaitForDone()
{
    _pool.waitForDone();
}
