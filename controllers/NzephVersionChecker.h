#pragma once

#include "controllers/NzephFirmwareVersion.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <cstdint>

// Asks a network receiver for its firmware version over HTTP ("/config/get_version").
class NzephVersionChecker
{
public:
    // The whole exchange must end within this time.
    static constexpr int TransferTimeoutMs = 4000;
    // A longer answer is not read: it is no version record.
    static constexpr qint64 MaxAnswerBytes = 64 * 1024;

    // Completes on the calling thread, which must run an event loop; every failure (no connection,
    // an error status, a slow, long or unreadable answer, a missing member, an address that is no
    // host) gives an empty record.
    static QFuture<NzephFirmwareVersion> GetVersion(const QString& ipAddress, std::uint16_t port);

    // The record of the JSON answer; empty when it is not JSON or lacks a member.
    static NzephFirmwareVersion ParseAnswer(const QByteArray& answer);
};
