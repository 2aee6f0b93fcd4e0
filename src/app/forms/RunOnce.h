#pragma once
// One running instance per user: the first start holds a lock file and listens on a
// per-user local socket; a later start hands its arguments over through that socket and
// ends. Other programs may send text to paste the same way.
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QLocalServer;
class QLocalSocket;
class TMainForm;

namespace zelvo {

class HandOverReader;

class TRunOnce : public QObject {
    Q_OBJECT
public:
    // At most this many windows are listed; a later one works but receives nothing.
    static constexpr int kMaxWindows = 11;
    // At most this many senders are served at a time; a further one is closed at once (a
    // later start tries again). A sender that completes no frame for kClientTimeoutMs is
    // dropped, so that a stalled one does not hold its place or its bytes.
    static constexpr int kMaxClients = 4;
    static constexpr int kClientTimeoutMs = 5000;

    explicit TRunOnce(const QString& mapName, QObject* parent = nullptr);
    ~TRunOnce() override;
    // The guard of this process, if it made one.
    static TRunOnce* Instance();

    // True when this process is the first instance: it holds the lock (taking over a lock
    // whose owner died) and listens.
    bool Check();
    // Hands text over to the running instance's first window; True once that window took it.
    // While the instance has no window yet, or does not answer, it is tried again, 50 ms
    // apart, up to 100 times; False when the lock came free meanwhile or nobody answered.
    bool SendToInstance(std::uint32_t code, const std::u16string& text);
    // Takes the lock and the socket over (from an instance that does not answer) and
    // listens; False when even that fails.
    bool ClearAll();
    bool IsFirstInstance() const { return FServer != nullptr; }
    // Stops listening and gives the lock up: a later start is the first instance.
    void Release();
    QString ServerName() const { return FSocketPath; }
    // The senders being served.
    int ClientCount() const { return FClients; }
    // For tests: another time after which a stalled sender is dropped.
    void SetClientTimeout(int ms) { FClientTimeoutMs = ms; }
    QString LastError() const { return FError; }

    // The window list: the first window receives what is handed over.
    TMainForm* GetWinHandle() const;
    int GetWinCount() const;
    // hnd becomes the first window when there is none; False otherwise.
    bool UpdateHandle(TMainForm* hnd);
    void AddHandle(TMainForm* hnd);
    void RemoveHandle(TMainForm* hnd);

private:
    bool Listen();
    void NewConnection();
    void ReadFrames(QLocalSocket* socket);
    void DropClosedWindows();

    QString FFilemapName;
    QString FSocketPath;
    QLockFile FLock;
    QLocalServer* FServer = nullptr;
    int FClients = 0;
    std::unordered_map<QLocalSocket*, std::unique_ptr<HandOverReader>> FReaders; // of the senders served
    int FClientTimeoutMs = kClientTimeoutMs;
    std::vector<QPointer<TMainForm>> FWindows;
    QString FError;
};

} // namespace zelvo
