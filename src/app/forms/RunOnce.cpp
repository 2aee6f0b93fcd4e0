/*
 * Lets one process per map name own a lock file and a local socket, and passes text from later
 * starts on to a window of that owner. Check takes the lock first and then opens the server,
 * because opening it clears away whatever socket lies at the path. A process that does not get the
 * lock can call SendToInstance, which writes an encoded frame and waits for an answer word. On the
 * owner's side NewConnection gives an accepted socket a reader and a timer, and ReadFrames feeds
 * that reader and sends the answers back. This side works through signals, so the owner's event
 * loop must be running.
 */
#include "app/forms/RunOnce.h"

#include "app/CommandLine.h"
#include "app/HandOverReader.h"
#include "app/forms/CommandLineController.h"
#include "app/forms/MainForm.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <string_view>

namespace zelvo {
namespace {

TRunOnce* gInstance = nullptr;

constexpr int kRetries = 100;
constexpr int kRetryPauseMs = 50;
constexpr int kConnectWaitMs = 1000;
constexpr int kAnswerWaitMs = 5000;

// Steady time, so that setting the system clock neither drops a sender early nor keeps a stalled
// one.
HandOverReader::Ms Now()
{
    return std::chrono::duration_cast<HandOverReader::Ms>(
        std::chrono::steady_clock::now().time_since_epoch());
}

// ReadFrames finds a socket's timer again by this name, since the timer is a child of the socket
// and is kept in no member.
const QString kClientTimerName = QStringLiteral("zelvoClientTimeout");

} // namespace

TRunOnce::TRunOnce(const QString& mapName, QObject* parent)
    : QObject(parent), FFilemapName(mapName),
      FSocketPath(QString::fromStdString(HandOverSocketPath(mapName.toStdString()))),
      FLock(FSocketPath + QStringLiteral(".lock"))
{
    // Only a dead owner makes the lock stale, never its age: an instance may run for weeks.
    FLock.setStaleLockTime(0);
    // With several guards in one process the last one made is the one Instance returns, which is
    // why the destructor first compares the pointer with itself.
    gInstance = this;
}

TRunOnce::~TRunOnce()
{
    if (FServer)
        FServer->close();
    if (gInstance == this)
        gInstance = nullptr;
}

void TRunOnce::Release()
{
    // The server goes before the lock: a start that gets the freed lock must not meet a listener
    // of ours on the same path.
    if (FServer) {
        FServer->close();
        FServer->deleteLater();
        FServer = nullptr;
    }
    if (FLock.isLocked())
        FLock.unlock();
}

TRunOnce* TRunOnce::Instance()
{
    return gInstance;
}

bool TRunOnce::Check()
{
    // No waiting: a held lock means another instance. If the lock is taken but Listen fails, the
    // lock stays held and FError has the reason.
    if (!FLock.tryLock(0))
        return false;
    return Listen();
}

// To be called with the lock held, because removeServer takes the socket file away from whoever
// listens on it.
bool TRunOnce::Listen()
{
    if (FServer)
        return true;
    // A socket left by an instance that died is in the way of ours.
    QLocalServer::removeServer(FSocketPath);
    auto* server = new QLocalServer(this);
    // Only this user may hand files over or paste.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(kMaxClients);
    server->setListenBacklogSize(kMaxClients);
    if (!server->listen(FSocketPath)) {
        FError = server->errorString();
        delete server;
        return false;
    }
    // Stored only once it listens, so a non-null FServer is what marks the first instance.
    FServer = server;
    connect(FServer, &QLocalServer::newConnection, this, &TRunOnce::NewConnection);
    return true;
}

bool TRunOnce::ClearAll()
{
    if (!FLock.isLocked()) {
        // The owner is alive but does not answer: its lock goes, and this start takes over.
        QFile::remove(FLock.fileName());
        // Removing the file does not give us the lock. Another start may take it in between, and
        // then this one fails.
        if (!FLock.tryLock(0)) {
            FError = QStringLiteral("the lock %1 cannot be taken").arg(FLock.fileName());
            return false;
        }
    }
    return Listen();
}

// When the lock comes free, false is returned with the lock held by this process but with nothing
// listening yet, and FError is left as it was.
bool TRunOnce::SendToInstance(std::uint32_t code, const std::u16string& text)
{
    const QByteArray frame = QByteArray::fromStdString(EncodeHandOverFrame(code, text));
    // This makes 101 tries: one at once, then 100 after a pause of 50 ms, so the pauses alone add
    // up to 5 s.
    for (int attempt = 0; attempt <= kRetries; ++attempt) {
        if (attempt > 0) {
            QThread::msleep(kRetryPauseMs);
            // The owner ended meanwhile: this start is the first instance now.
            if (FLock.tryLock(0))
                return false;
        }
        QLocalSocket socket;
        socket.connectToServer(FSocketPath);
        if (!socket.waitForConnected(kConnectWaitMs))
            continue;
        socket.write(frame);
        if (!socket.waitForBytesWritten(kAnswerWaitMs))
            continue;
        QByteArray answer;
        // The four bytes may arrive in pieces. Another word than kHandOverAnswer, such as
        // kHandOverNotYet, leads to the next try.
        while (answer.size() < 4 && socket.waitForReadyRead(kAnswerWaitMs))
            answer += socket.readAll();
        const auto word = ReadHandOverAnswer(std::string_view(answer.constData(), answer.size()));
        if (word && *word == kHandOverAnswer)
            return true;
    }
    FError = QStringLiteral("the running instance does not answer at %1").arg(FSocketPath);
    return false;
}

void TRunOnce::NewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (FClients >= kMaxClients) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++FClients;
        FReaders[socket] = std::make_unique<HandOverReader>(Now(), HandOverReader::Ms(FClientTimeoutMs));
        // The count falls when the socket is destroyed, so a served sender frees its place once,
        // however it ends. The pointer serves only as a map key here.
        connect(socket, &QObject::destroyed, this, [this, socket] {
            --FClients;
            FReaders.erase(socket);
        });
        // Qt reads no more from the system than one read of the reader's takes.
        socket->setReadBufferSize(static_cast<qint64>(HandOverReader::kReadChunk));
        // Set to the time the sender has left: one that stalls is dropped with its bytes.
        auto* timer = new QTimer(socket);
        timer->setObjectName(kClientTimerName);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, [this, socket, timer] {
            const auto reader = FReaders.find(socket);
            if (reader != FReaders.end() && !reader->second->Stalled(Now())) {
                timer->start(reader->second->TimeLeft(Now())); // a timer may fire a little early
                return;
            }
            socket->abort();
            socket->deleteLater();
        });
        timer->start(FClientTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrames(socket); });
        // Bytes that came in before readyRead was connected may raise no further signal.
        if (socket->bytesAvailable() > 0)
            ReadFrames(socket);
    }
}

void TRunOnce::ReadFrames(QLocalSocket* socket)
{
    const auto found = FReaders.find(socket);
    if (found == FReaders.end())
        return;
    HandOverReader& reader = *found->second;
    const auto answer = [this, socket](HandOverFrame& frame) {
        std::uint32_t word = kHandOverNotYet;
        if (TMainForm* window = GetWinHandle())
            word = window->CommandLine().WMCopyData(frame.code, frame.text);
        socket->write(QByteArray::fromStdString(EncodeHandOverAnswer(word)));
        socket->flush();
    };
    while (socket->bytesAvailable() > 0) {
        const QByteArray got = socket->read(static_cast<qint64>(HandOverReader::kReadChunk));
        if (got.isEmpty())
            break;
        if (!reader.Take(std::string_view(got.constData(), static_cast<std::size_t>(got.size())), Now(),
                         answer)) {
            socket->abort(); // not our sender, a broken or a stalled one: nothing more of it is taken
            socket->deleteLater();
            return;
        }
    }
    // The timer gets what the reader has left, not a fresh 5 s, so trickling single bytes does not
    // by itself keep a place.
    if (auto* timer = socket->findChild<QTimer*>(kClientTimerName))
        timer->start(reader.TimeLeft(Now()));
}

// A QPointer turns null when its window is destroyed, so closed windows leave null entries behind.
void TRunOnce::DropClosedWindows()
{
    FWindows.erase(
        std::remove_if(FWindows.begin(), FWindows.end(), [](const QPointer<TMainForm>& w) { return !w; }),
        FWindows.end());
}

TMainForm* TRunOnce::GetWinHandle() const
{
    for (const QPointer<TMainForm>& w : FWindows)
        if (w)
            return w.data();
    return nullptr;
}

int TRunOnce::GetWinCount() const
{
    return static_cast<int>(
        std::count_if(FWindows.begin(), FWindows.end(), [](const auto& w) { return !w.isNull(); }));
}

bool TRunOnce::UpdateHandle(TMainForm* hnd)
{
    // Without this a closed window's entry would still count as the first window.
    DropClosedWindows();
    if (!FWindows.empty())
        return false;
    FWindows.emplace_back(hnd);
    return true;
}

void TRunOnce::AddHandle(TMainForm* hnd)
{
    DropClosedWindows();
    if (static_cast<int>(FWindows.size()) < kMaxWindows &&
        std::find(FWindows.begin(), FWindows.end(), hnd) == FWindows.end())
        FWindows.emplace_back(hnd);
}

void TRunOnce::RemoveHandle(TMainForm* hnd)
{
    FWindows.erase(std::remove(FWindows.begin(), FWindows.end(), hnd), FWindows.end());
}

} // namespace zelvo
