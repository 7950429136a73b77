/*
 * Runs the firmware check for network receivers against a local HTTP server. The check asks the
 * receiver for its version, shows a notice when an update is needed, and finishes a future with
 * the verdict. The fixture points the controller at the stub's port, and the tests set the stub's
 * status, body or silence before a query starts. Later tests go through Start, where the same
 * check decides whether a discovered receiver is opened at all, and interrupt it while it is
 * waiting.
 */
#include "DeviceControllerTestSupport.h"

#include "Controls/MessageBox.h"
#include "controllers/NzephVersionChecker.h"
#include "support/TestEvents.h"

#include <QApplication>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using TestEvents::WaitFor;

namespace {

// A local HTTP server with one canned answer, or none at all.
class HttpStub : public QObject
{
public:
    // Port 0 lets the system choose a free port, so tests running side by side do not collide.
    // EXPECT is used because the fatal ASSERT macros cannot return from a constructor.
    HttpStub()
    {
        EXPECT_TRUE(_server.listen(QHostAddress::LocalHost, 0));
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = _server.nextPendingConnection()) {
                ++Connections;
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request can arrive in pieces. They are collected for each socket until the
                    // blank line that ends the headers, and the answer goes out after that.
                    _requests[socket] += socket->readAll();
                    if (!Silent && _requests[socket].contains("\r\n\r\n"))
                        Answer(socket);
                });
            }
        });
    }

    std::uint16_t Port() const { return _server.serverPort(); }

    QByteArray Status = "200 OK";
    QByteArray Body;
    // When set, the connection is accepted and the request read, but no answer follows, which
    // leaves the client to its time-out.
    bool Silent = false;
    // Counts accepted connections, so a test can show that a query was made, or that none was.
    int Connections = 0;

private:
    void Answer(QTcpSocket* socket)
    {
        socket->write("HTTP/1.1 " + Status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body);
        // Closes after the pending bytes are written, so the answer is not cut short.
        socket->disconnectFromHost();
    }

    QTcpServer _server;
    QHash<QTcpSocket*, QByteArray> _requests;
};

// The build is sent as a bare number while the other members are strings, which lets the parser
// test check that it comes out as the text "17".
QByteArray Firmware(const char* version)
{
    return QByteArray("{\"firmware\":{\"version\":\"") + version +
           "\",\"date\":\"2024-01-01\",\"build_type\":\"release\",\"os_hash\":\"abc\",\"build\":17}}";
}

// Closes every firmware notice that is shown; true when one was.
bool CloseNotices()
{
    bool closed = false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* notice = qobject_cast<MessageBox*>(widget); notice && notice->isVisible()) {
            EXPECT_EQ(notice->Title->text(), "Update Required");
            EXPECT_TRUE(notice->Text->text().contains("A firmware update is available for your device."));
            notice->close();
            closed = true;
        }
    }
    return closed;
}

// Adds the stub to the controller fixture, together with the two ways into the check: a direct
// call, and a device list from which Start makes its own.
class FirmwareCheck : public DeviceController
{
protected:
    // The check of `id`, answered by the stub; whether a notice was shown on the way.
    bool Check(const QString& id, bool* noticeShown = nullptr)
    {
        controller->SetFirmwareQueryPortForTesting(stub.Port());
        QFuture<bool> check = controller->PerformNzephVersionCheck(id);
        bool shown = false;
        EXPECT_TRUE(WaitFor(
            [&] {
                // CloseNotices stands first, so a notice is closed at each poll even after one was
                // seen; the second operand remembers the earlier sighting.
                shown = CloseNotices() || shown;
                return check.isFinished();
            },
            3 * NzephVersionChecker::TransferTimeoutMs));
        if (noticeShown)
            *noticeShown = shown;
        // result() would block on an unfinished check, so a wait that ran out gives false here
        // after the expectation above has failed.
        return check.isFinished() && check.result();
    }

    // The controller's list holds one discovered network receiver, whose firmware the stub tells.
    ITessaroBackend::Device OfferDiscoveredReceiver()
    {
        controller->SetFirmwareQueryPortForTesting(stub.Port());
        ITessaroBackend::Device device;
        device.type = QStringLiteral("NETWORK-ZEPH");
        device.id = QStringLiteral("host=127.0.0.1;serial=9");
        // This flag makes Start ask for the firmware first; with it off the device is opened
        // directly.
        device.autoDiscovered = true;
        controller->SetDevices({AvailableDeviceModel::FromDevice(device)});
        return device;
    }

    HttpStub stub;
};

} // namespace

TEST(NzephVersionChecker, ReadsTheFirmwareMembersAsTextsAndNothingElse)
{
    const auto version = NzephVersionChecker::ParseAnswer(Firmware("1.0.6"));
    EXPECT_EQ(version.Version, "1.0.6");
    EXPECT_EQ(version.Date, "2024-01-01");
    EXPECT_EQ(version.BuildType, "release");
    EXPECT_EQ(version.OsHash, "abc");
    EXPECT_EQ(version.Build, "17");

    // The last answer lacks nothing but "build" and still gives an empty version: one missing
    // member discards the whole answer.
    for (const char* answer : {"", "not json", "[]", "{\"firmware\":1}", "{\"other\":{}}",
                               "{\"firmware\":{\"version\":\"1.0.1\",\"date\":\"d\",\"build_type\":\"b\","
                               "\"os_hash\":\"h\"}}"}) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(NzephVersionChecker::ParseAnswer(answer), NzephFirmwareVersion());
    }
}

TEST_F(FirmwareCheck, OnlyVersionsOneZeroZeroToOneZeroFiveAskForTheUpdate)
{
    const struct
    {
        const char* version;
        bool update;
    } cases[] = {{"1.0.0", true},  {"1.0.5", true},  {"1.0. 3 ", true}, {"1.0.6", false},   {"1.1.0", false},
                 {"2.0.0", false}, {"0.9.0", false}, {"1.0", false},    {"1.0.5.1", false}, {"1.0.x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        stub.Body = Firmware(c.version);
        bool shown = false;
        EXPECT_EQ(Check(QStringLiteral("host=127.0.0.1;serial=9"), &shown), c.update);
        // The notice must appear exactly when the check asks for the update.
        EXPECT_EQ(shown, c.update);
    }
}

// A query that fails for whatever reason must not keep the user from the receiver, so it ends with
// no update needed.
TEST_F(FirmwareCheck, EveryFailedQueryCountsAsCurrentFirmware)
{
    stub.Status = "500 Internal Server Error";
    // The body names a version that would ask for an update, so the false result has to come from
    // the status.
    stub.Body = Firmware("1.0.1");
    EXPECT_FALSE(Check(QStringLiteral("127.0.0.1;x")));

    stub.Status = "200 OK";
    stub.Body = "<html>not json</html>";
    EXPECT_FALSE(Check(QStringLiteral("127.0.0.1;x")));

    // An answer beyond the size limit is not read, even with an old version in it.
    stub.Body = Firmware("1.0.1") + QByteArray(NzephVersionChecker::MaxAnswerBytes, ' ');
    EXPECT_FALSE(Check(QStringLiteral("127.0.0.1;x")));

    // Ends by the client's own time-out; Check waits three times that long.
    stub.Silent = true;
    EXPECT_FALSE(Check(QStringLiteral("127.0.0.1;x")));
    // One connection for each of the four cases: the failures were real queries, and none was
    // tried again.
    EXPECT_EQ(stub.Connections, 4);
}

TEST_F(FirmwareCheck, AControllerDestroyedDuringTheQueryIsLeftAlone)
{
    OfferDiscoveredReceiver();
    stub.Body = Firmware("1.0.4");
    controller->Start(0);
    // A second query beside the one Start has just begun, so two connections reach the stub, and
    // both outlive the controller.
    QFuture<bool> check = controller->PerformNzephVersionCheck(QStringLiteral("127.0.0.1;x"));
    controller.reset();
    ASSERT_TRUE(WaitFor([&] { return check.isFinished(); }, 3 * NzephVersionChecker::TransferTimeoutMs));
    // The future still ends, as cancelled, so code waiting on it does not hang.
    EXPECT_TRUE(check.isCanceled());
    // Both answers arrive with nobody to tell: no notice, no device opened.
    ASSERT_TRUE(WaitFor([&] { return stub.Connections == 2; }, 3 * NzephVersionChecker::TransferTimeoutMs));
    TestEvents::Pump(300);
    EXPECT_FALSE(CloseNotices());
    EXPECT_EQ(backend.CallCount(QStringLiteral("OpenDevice")), 0);
}

TEST_F(FirmwareCheck, AnIdOfOtherThanTwoPartsOrWithoutAPlainHostIsNotQueried)
{
    stub.Body = Firmware("1.0.1");
    EXPECT_FALSE(Check(QStringLiteral("127.0.0.1")));
    EXPECT_FALSE(Check(QStringLiteral("127.0.0.1;a;b")));
    // Has two parts, but the first carries a user name and a path, so it cannot be used as a host.
    EXPECT_FALSE(Check(QStringLiteral("user@127.0.0.1/x;y")));
    EXPECT_EQ(stub.Connections, 0);
}

// Start does not open the device itself when a check is due; the opening follows from the result,
// so old firmware leads to a notice and no OpenDevice.
TEST_F(FirmwareCheck, StartOpensADiscoveredReceiverOnlyWithCurrentFirmware)
{
    ITessaroBackend::Device device = OfferDiscoveredReceiver();

    stub.Body = Firmware("1.0.4");
    controller->Start(0);
    controller->Start(0); // refused while the query runs
    ASSERT_TRUE(WaitFor(CloseNotices, 3 * NzephVersionChecker::TransferTimeoutMs));
    TestEvents::Pump(50);
    EXPECT_EQ(backend.CallCount(QStringLiteral("OpenDevice")), 0);
    // Two calls of Start made one query, as the second was refused while the first was waiting.
    EXPECT_EQ(stub.Connections, 1);

    stub.Body = Firmware("1.2.0");
    controller->Start(0);
    ASSERT_TRUE(WaitFor([&] { return controller->Started(); }, 3 * NzephVersionChecker::TransferTimeoutMs));
    EXPECT_EQ(backend.CallCount(QStringLiteral("OpenDevice")), 1);

    // A receiver that was not discovered is opened without a query.
    controller->Close();
    device.autoDiscovered = false;
    controller->SetDevices({AvailableDeviceModel::FromDevice(device)});
    controller->Start(0);
    EXPECT_TRUE(controller->Started());
    // Still two, so the last Start sent no query.
    EXPECT_EQ(stub.Connections, 2);
}

// A waiting Start has to be dropped when the user refreshes or closes. Otherwise the end of the
// check would open a device nobody asks for any more.
TEST_F(FirmwareCheck, AStartWaitingForTheCheckEndsWithARefreshOrAClose)
{
    const struct
    {
        const char* name;
        std::function<void(RadioDeviceController&)> interrupt;
    } cases[] = {
        {"refresh", [](RadioDeviceController& c) { c.RefreshDeviceList(); }},
        {"close", [](RadioDeviceController& c) { c.Close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ITessaroBackend::Device device = OfferDiscoveredReceiver();
        backend.SetDeviceList({device});
        stub.Silent = true; // a slow receiver: the check ends with its time-out, as for current firmware
        // The stub counts across both cases, so the new connection is measured against the count
        // before it.
        const int before = stub.Connections;
        controller->Start(0);
        // Waits until the query has reached the stub, so the interruption falls in the middle of
        // the check.
        ASSERT_TRUE(WaitFor([&] { return stub.Connections == before + 1; }, 5000));
        c.interrupt(*controller);
        // Runs past the time-out, when the check ends as for current firmware. A Start that was
        // still waiting would open the device now.
        TestEvents::Pump(NzephVersionChecker::TransferTimeoutMs + 500);
        EXPECT_EQ(backend.CallCount(QStringLiteral("OpenDevice")), 0);
        EXPECT_FALSE(controller->Started());
        // The refresh replaces the list in the background; the next Start needs the device back in
        // it.
        ASSERT_TRUE(WaitFor([&] { return controller->RefreshDevicesComplete(); }, 5000));

        // The next Start is not refused as one still waiting.
        stub.Silent = false;
        stub.Body = Firmware("1.2.0");
        controller->Start(0);
        ASSERT_TRUE(WaitFor([&] { return controller->Started(); }, 3 * NzephVersionChecker::TransferTimeoutMs));
        controller->Close();
        // The engine's calls are dropped so that the next case can again expect no OpenDevice.
        backend.ClearCalls();
    }
}
