// The main window's side of the search worker: documents by id for the worker, its hits into
// the results panel at the bottom of the window, its end into the panel's header, and the
// jump from a hit to its place in the document.
#include "search/forms/SearchController.h"

#include "search/forms/SearchWindowHost.h"
#include "platform/qt/QtText.h"

#include "editor/MemoSearchRole.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtUiQueue.h"
#include "search/AdvSearchThread.h"
#include "search/SearchDocument.h"
#include "search/forms/SearchBars.h"
#include "search/forms/SearchResultsPanel.h"
#include "textbuf/MemIni.h"

#include <QAction>
#include <QMainWindow>
#include <QDateTime>
#include <QDockWidget>
#include <QFileInfo>
#include <QLocale>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelvo {

namespace {

const char* const kDocumentIdProperty = "zelvoDocumentId";

// The worker's view of the window, and where the window's search hands a listing over.
class WindowAdvSearchHost final : public zelvo::AdvSearchHost, public zelvo::SearchWorker {
public:
    explicit WindowAdvSearchHost(SearchController& form) : form_(form) {}

    int ActiveDocumentId() override
    {
        zelvo::QtMemoHost* host = form_.Host().ActiveHost();
        return host ? form_.DocumentId(host) : 0;
    }
    std::vector<int> DocumentIds() override
    {
        std::vector<int> ids;
        for (int page = 0; page < form_.Host().PageCount(); ++page)
            if (zelvo::QtMemoHost* host = form_.Host().HostOfPage(page))
                ids.push_back(form_.DocumentId(host));
        return ids;
    }
    zelvo::MemoSearchRole* DocumentMemo(int Id) override
    {
        zelvo::QtMemoHost* host = form_.DocumentHost(Id);
        return host && host->Memo() ? &zelvo::SearchRoleOf(*host->Memo()) : nullptr;
    }
    void AddSearchItems(const TAdvSearchOptions& Options, std::vector<zelvo::TSearchItem> Items) override
    {
        if (zelvo::SearchResultsPanel* panel = form_.ResultsPanel())
            panel->Model().AddSearchItems(Options, Items);
    }
    void AdvSearchThreadsDone(const TAdvSearchOptions& Options,
                              const zelvo::TAdvSearchResult& Result) override
    {
        form_.AdvSearchThreadsDone(Options, Result);
    }
    void StartAdvSearchThread(const TAdvSearchOptions& Options) override
    {
        form_.StartAdvSearchThread(Options);
    }

private:
    SearchController& form_;
};

// What a count ends with, kept until the worker is gone and the count window may show it.
class KeptCount final : public zelvo::SearchCountWindow {
public:
    void ShowCount(const std::u16string& Total, const std::u16string& Caption,
                   const std::vector<std::u16string>& Matches) override
    {
        shown = true;
        total = Q(Total);
        caption = Q(Caption);
        for (const std::u16string& match : Matches)
            matches << Q(match);
    }
    bool shown = false;
    QString total, caption;
    QStringList matches;
};

// Calls Resized with the new height whenever the watched widget's height changes.
class HeightWatch final : public QObject {
public:
    HeightWatch(QWidget* watched, std::function<void(int)> resized)
        : QObject(watched), resized_(std::move(resized))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            auto* resize = static_cast<QResizeEvent*>(event);
            if (resize->oldSize().height() != resize->size().height() &&
                static_cast<QWidget*>(watched)->isVisible())
                resized_(resize->size().height());
        }
        return false;
    }

private:
    std::function<void(int)> resized_;
};

} // namespace

void SearchController::CreateResultsPanel()
{
    FSearchQueue = std::make_unique<zelvo::QtUiQueue>(this);
    auto host = std::make_unique<WindowAdvSearchHost>(*this);
    WindowAdvSearchHost* worker = host.get();
    FAdvSearchHost = std::move(host);
    FSearch->SetWorker(worker, [this] { ShowResultsPanel(true); });

    FResultsPanel = new zelvo::SearchResultsPanel(
        [this](std::u16string_view key, std::u16string_view def) {
            std::u16string text;
            FHost.ReadWideString(u"FindReplace", key, def, text);
            return text;
        },
        nullptr);
    FResultsDock = new QDockWidget(&FHost.Window());
    FResultsDock->setObjectName(QStringLiteral("SearchResultDock"));
    FResultsDock->setTitleBarWidget(new QWidget(FResultsDock));
    FResultsDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    // The bottom panel: the find and replace bars over the results, one of them shown.
    auto* panel = new QWidget(FResultsDock);
    panel->setObjectName(QStringLiteral("SearchPanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FSearchBars);
    layout->addWidget(FResultsPanel);
    FSearchBars->hide();
    FResultsDock->setWidget(panel);
    FHost.Window().addDockWidget(Qt::BottomDockWidgetArea, FResultsDock);
    FResultsDock->hide();
    // The height the user gives the panel is the one it comes back with.
    new HeightWatch(FResultsDock, [this](int height) {
        if (!FShowingResults && !FResultsPanel->isHidden())
            FHost.SettingsStore().WriteInteger(u"EditorMisc", u"SearchResultHeight", height);
    });
    connect(FResultsPanel, &zelvo::SearchResultsPanel::ResultActivated, this,
            &SearchController::GotoSearchResult);
    connect(FResultsPanel, &zelvo::SearchResultsPanel::CloseClicked, this, [this] {
        // The X also ends a search still running.
        FAdvSearchThread.reset();
        FResultsDock->hide();
    });
    if (QAction* item = FHost.MenuItem(QStringLiteral("emsShowSearchResult")))
        connect(item, &QAction::triggered, this, &SearchController::emsShowSearchResultClick);
}

int SearchController::DocumentId(zelvo::QtMemoHost* host) const
{
    if (!host)
        return 0;
    const QVariant id = host->property(kDocumentIdProperty);
    if (id.isValid())
        return id.toInt();
    host->setProperty(kDocumentIdProperty, ++FLastDocumentId);
    return FLastDocumentId;
}

zelvo::QtMemoHost* SearchController::DocumentHost(int id) const
{
    for (int page = 0; id != 0 && page < FHost.PageCount(); ++page) {
        zelvo::QtMemoHost* host = FHost.HostOfPage(page);
        if (host && host->property(kDocumentIdProperty).toInt() == id)
            return host;
    }
    return nullptr;
}

void SearchController::CancelSearchUsing(zelvo::QtMemoHost* host)
{
    if (FAdvSearchThread && FAdvSearchThread->UsesDocument(DocumentId(host)))
        FAdvSearchThread.reset();
}

void SearchController::StartAdvSearchThread(const TAdvSearchOptions& Options)
{
    if (Options.bReplace && !Options.bCurrent)
        return; // only the current document is ever replaced in
    // One worker at a time: a new search ends the running one (a replace gives its document
    // back as it goes).
    FAdvSearchThread.reset();
    if (Options.bReplace) {
        zelvo::QtMemoHost* host = MemoHost();
        const std::unique_ptr<SearchDocument> document = SearchDocumentOf(host ? host->Memo() : nullptr);
        if (!document || document->ReadOnly())
            return;
    }
    FResultsPanel->Model().Start(Options);
    if (!Options.bCount)
        FResultsPanel->SetHeader({});
    FAdvSearchThread = std::make_unique<zelvo::TAdvSearchThread>(*FAdvSearchHost, *FSearchQueue, Options);
}

void SearchController::AdvSearchThreadsDone(const TAdvSearchOptions& Options,
                                            const zelvo::TAdvSearchResult& Result)
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    const QString stamp = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                          locale.toString(now.time(), QLocale::LongFormat);
    KeptCount count;
    const std::u16string header =
        FResultsPanel->Model().Results().Done(Options, Result, stamp.toStdU16String(), &count);
    if (!Options.bCount) {
        FResultsPanel->SetHeader(Q(header));
        FResultsPanel->ExpandFirst();
    }
    FSearch->SetSearchCount(0);
    // The worker has handed everything over; it goes before anything else can start one.
    FAdvSearchThread.reset();
    if (!Result.ErrorMessage.empty())
        FHost.Prompt(QStringLiteral("Zelvo"), Q(Result.ErrorMessage), mbOK, mtError);
    if (count.shown)
        ShowSearchCount(count.total, count.caption, count.matches);
}

// The find box's text and toggles into the search state; false with nothing to search.
static bool PrepareListing(SearchController& form)
{
    if (!form.Host().ActiveHost())
        return false;
    form.Search().SetSearchOptionsFromPanel();
    form.Search().PrepareFindText(form.FindComboText().toStdU16String());
    return !form.Search().FFindText.empty();
}

void SearchController::FindAllActionExecute(bool bCount)
{
    if (PrepareListing(*this))
        FSearch->FindAll(false, false, bCount);
}

void SearchController::FindInOpenDocumentsActionExecute()
{
    if (!PrepareListing(*this))
        return;
    TAdvSearchOptions o = FSearch->FAdvSearchOpt;
    o.sFind = FSearch->FFindText;
    o.bAllOpen = true;
    o.bCurrent = o.bFolder = o.bCount = o.bReplace = false;
    o.bListItemsFound = true;
    ShowResultsPanel(true);
    StartAdvSearchThread(o);
}

void SearchController::ShowResultsPanel(bool bShow)
{
    if (!bShow) {
        // The bars keep the panel when they are shown; without them nothing is left to show.
        FResultsPanel->hide();
        if (FSearchBars->isHidden())
            FResultsDock->hide();
        return;
    }
    // The stored height is applied, not stored again.
    FShowingResults = true;
    FSearchBars->hide();
    FResultsPanel->show();
    FResultsDock->show();
    const int height = FHost.SettingsStore().ReadInteger(u"EditorMisc", u"SearchResultHeight", 5 * 28);
    FHost.Window().resizeDocks({FResultsDock}, {height}, Qt::Vertical);
    FShowingResults = false;
}

void SearchController::emsShowSearchResultClick()
{
    if (FResultsDock->isVisible() && !FResultsPanel->isHidden())
        FResultsDock->hide();
    else
        ShowResultsPanel(true);
}

void SearchController::GotoSearchResult(const QModelIndex& index)
{
    zelvo::SearchResultsModel& model = FResultsPanel->Model();
    QModelIndex at = index;
    // A file item stands for its first hit.
    if (at.isValid() && !at.parent().isValid())
        at = model.index(0, 0, at);
    const zelvo::TSearchResultItem* item = model.Item(at);
    if (!item)
        return;
    const zelvo::TSearchResultItem hit = *item; // opening a file may run the event loop
    auto select = [&]() -> bool {
        zelvo::QtMemoHost* host = MemoHost();
        const std::unique_ptr<SearchDocument> document = SearchDocumentOf(host ? host->Memo() : nullptr);
        if (!document || document->FilePath() != hit.FExFile)
            return false;
        FSearch->FFindNew = false;
        document->ShowFindSelection(hit.FExLine, hit.FExPosX, hit.FExLen);
        host->setFocus();
        return true;
    };
    for (int page = 0; page < FHost.PageCount(); ++page) {
        const std::unique_ptr<SearchDocument> document = SearchDocumentOf(FHost.MemoOfPage(page));
        if (document && document->FilePath() == hit.FExFile) {
            FHost.ActivatePage(page);
            if (select())
                return;
        }
    }
    const QString path = Q(hit.FExFile);
    if (hit.FExFile.empty() || !QFileInfo::exists(path))
        return;
    if (FHost.OpenFile(path))
        select();
}

} // namespace zelvo
