/*
 * Asks a network receiver for its firmware over HTTP and turns the JSON answer into a record.
 * GetVersion returns a future at once, collects a bounded answer through the reply's signals and
 * passes it to ParseAnswer. Failures give an empty record and not an exception, so a caller cannot
 * tell a time-out from a malformed answer. The calling thread needs a running event loop for the
 * reply to arrive.
 */
#include "controllers/NzephVersionChecker.h"

#include "models/JsonReader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <string_view>

namespace {

// A member's text: a string as it is, any other value as it is written.
bool MemberText(const JsonValue& object, std::string_view name, QString& text)
{
    const JsonValue* member = object.Find(name);
    // A missing member is a failure, whereas a JSON null is present and gives the text "null".
    if (!member)
        return false;
    switch (member->GetType()) {
    case JsonValue::Type::String:
        text = JsonReader::ToQString(member->StringValue());
        break;
    case JsonValue::Type::Number:
        text = QString::fromStdString(member->NumberText());
        break;
    case JsonValue::Type::Bool:
        text = member->BoolValue() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case JsonValue::Type::Null:
        text = QStringLiteral("null");
        break;
    // An array or object counts as present but leaves a null text.
    default:
        text = QString();
        break;
    }
    return true;
}

} // namespace

NzephFirmwareVersion NzephVersionChecker::ParseAnswer(const QByteArray& answer)
{
    const auto root = JsonReader::Parse(std::string_view(answer.constData(), static_cast<std::size_t>(answer.size())));
    if (!root || !root->IsObject())
        return {};
    const JsonValue* firmware = root->Find("firmware");
    if (!firmware || !firmware->IsObject())
        return {};
    NzephFirmwareVersion version;
    // One missing member discards the whole record, so a partly filled one is not returned.
    if (!MemberText(*firmware, "version", version.Version) || !MemberText(*firmware, "date", version.Date) ||
        !MemberText(*firmware, "build_type", version.BuildType) || !MemberText(*firmware, "os_hash", version.OsHash) ||
        !MemberText(*firmware, "build", version.Build))
        return {};
    return version;
}

QFuture<NzephFirmwareVersion> NzephVersionChecker::GetVersion(const QString& ipAddress, std::uint16_t port)
{
    auto promise = std::make_shared<QPromise<NzephFirmwareVersion>>();
    promise->start();
    QFuture<NzephFirmwareVersion> future = promise->future();
    const auto finish = [promise](const NzephFirmwareVersion& version) {
        promise->addResult(version);
        promise->finish();
    };

    // The address is a host and nothing more: no user part, path or query can ride in with it.
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    // Strict mode rejects a text such as "receiver/x" and leaves the host empty, which the test
    // below catches.
    url.setHost(ipAddress, QUrl::StrictMode);
    url.setPort(port);
    url.setPath(QStringLiteral("/config/get_version"));
    if (!url.isValid() || url.host().isEmpty()) {
        finish({});
        return future;
    }

    auto* manager = new QNetworkAccessManager();
    QNetworkRequest request(url);
    request.setTransferTimeout(TransferTimeoutMs);
    // A redirect is not followed; its status is not 200, so it ends as an empty record.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = manager->get(request);
    auto answer = std::make_shared<QByteArray>();
    auto tooLong = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, answer, tooLong] {
        // Reads at most one byte past the limit, enough to detect an answer that is too long
        // without storing the rest.
        answer->append(reply->read(MaxAnswerBytes + 1 - answer->size()));
        if (answer->size() > MaxAnswerBytes) {
            *tooLong = true;
            // The flag is set first, because abort can emit `finished` before it returns.
            reply->abort();
        }
    });
    // The transfer time-out restarts with every byte: this one bounds the whole exchange.
    QTimer::singleShot(TransferTimeoutMs, reply, [reply] { reply->abort(); });
    // Aborted requests arrive here too, so the promise is completed and the objects are released
    // in one place.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, manager, answer, tooLong, finish] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!*tooLong && reply->error() == QNetworkReply::NoError && status == 200) {
            // Takes what is still buffered, under the same limit.
            answer->append(reply->read(MaxAnswerBytes + 1 - answer->size()));
            finish(answer->size() > MaxAnswerBytes ? NzephFirmwareVersion() : ParseAnswer(*answer));
        } else {
            finish({});
        }
        // Deferred, because the reply is still emitting the signal being handled.
        reply->deleteLater();
        manager->deleteLater();
    });
    return future;
}
