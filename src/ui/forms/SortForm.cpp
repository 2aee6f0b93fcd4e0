/*
 * Builds a dialog of four chained sort keys and turns its widgets into sort options. The
 * constructor creates the key controls in one loop and wires them in a second, so that each
 * handler reaches its key by index through Keys. Nothing is stored beside the widgets: Options
 * reads them afresh at each call. The toggle handlers offer a later key only after an earlier one
 * is checked, and keep a key's two duplicate options from being on together. The column picker
 * works on copies of the texts, which go back into the fields only when it is accepted.
 */
#include "ui/forms/SortForm.h"
#include "platform/qt/QtText.h"

#include "ui/LanguageFiles.h"
#include "ui/forms/ColumnPickerForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The object names the keys' controls go by: key 1's bare, the others numbered.
QString Named(const char* base, int key)
{
    // Indexes count from 0 and names from 1: index 2 with the base "cbNumeric" gives "cbNumeric3".
    return key == 0 ? QString::fromLatin1(base) : QString::fromLatin1(base) + QString::number(key + 1);
}

} // namespace

// The language stores are kept by reference and used again each time the column picker opens, so
// they must outlive the dialog.
TSortForm::TSortForm(const zelvo::LanguageStores& language, QWidget* owner)
    : QDialog(owner), FLanguage(language)
{
    setObjectName(QStringLiteral("SortForm"));
    // The design texts stand where the language file has none.
    const auto misc = [&](std::u16string_view key, std::u16string_view design) {
        return Q(language.Text(u"Misc", key, design));
    };
    setWindowTitle(misc(u"134", u"Advanced Sort"));
    const std::u16string_view boxKeys[] = {u"145", u"146", u"147", u"148"};
    auto* grid = new QGridLayout;
    for (int k = 0; k < 4; ++k) {
        KeyControls& c = Keys[static_cast<size_t>(k)];
        // The fallback caption adds the index to the character 1, so k = 2 gives "Enable key 3".
        // This works for single digits only.
        c.Box = new QGroupBox(
            misc(boxKeys[k], u"Enable key " + std::u16string(1, static_cast<char16_t>(u'1' + k))), this);
        c.Box->setObjectName(QStringLiteral("scGroupBox%1").arg(k + 1));
        c.Box->setCheckable(true);
        c.Box->setChecked(k == 0);
        c.ColumnStart = new QLineEdit(c.Box);
        c.ColumnStart->setObjectName(Named("txtColumnStart", k));
        c.ColumnStart->setToolTip(misc(u"139", u"Start column"));
        c.ColumnStart->setPlaceholderText(c.ColumnStart->toolTip());
        c.ColumnEnd = new QLineEdit(c.Box);
        c.ColumnEnd->setObjectName(Named("txtColumnEnd", k));
        c.ColumnEnd->setToolTip(misc(u"140", u"End column"));
        c.ColumnEnd->setPlaceholderText(c.ColumnEnd->toolTip());
        c.GetColumn = new QPushButton(QStringLiteral("..."), c.Box);
        c.GetColumn->setObjectName(QStringLiteral("btnGetColumn%1").arg(k + 1));
        // Buttons in a QDialog take over the default role when focused. With that off, Enter
        // pressed here still goes to Sort.
        c.GetColumn->setAutoDefault(false);
        // Radio buttons exclude each other among siblings, so each key needs a parent of its own
        // for its pair. With a shared parent, choosing a direction for one key would clear the
        // others.
        c.Order = new QGroupBox(misc(u"135", u"Sort Order"), c.Box);
        c.Ascending = new QRadioButton(misc(u"136", u"Ascending"), c.Order);
        c.Ascending->setObjectName(Named("rbAscending", k));
        c.Ascending->setChecked(true);
        c.Descending = new QRadioButton(misc(u"137", u"Descending"), c.Order);
        c.Descending->setObjectName(Named("rbDescending", k));
        auto* order = new QHBoxLayout(c.Order);
        order->addWidget(c.Ascending);
        order->addWidget(c.Descending);
        c.IgnoreCase = new QCheckBox(misc(u"141", u"Ignore Case"), c.Box);
        c.IgnoreCase->setObjectName(Named("cbIgnoreCase", k));
        c.Numeric = new QCheckBox(misc(u"142", u"Numeric Sort"), c.Box);
        c.Numeric->setObjectName(Named("cbNumeric", k));
        c.RemoveKeyDuplicates = new QCheckBox(misc(u"144", u"Remove Key Duplicates"), c.Box);
        c.RemoveKeyDuplicates->setObjectName(Named("cbRemoveKeyDuplicates", k));
        c.OnlyKeepKeyDuplicates = new QCheckBox(misc(u"149", u"Only keep Key Duplicates"), c.Box);
        c.OnlyKeepKeyDuplicates->setObjectName(Named("cbOnlyKeepKeyDuplicates", k));
        auto* columns = new QHBoxLayout;
        columns->addWidget(c.ColumnStart);
        columns->addWidget(c.ColumnEnd);
        columns->addWidget(c.GetColumn);
        auto* box = new QVBoxLayout(c.Box);
        box->addLayout(columns);
        box->addWidget(c.Order);
        box->addWidget(c.IgnoreCase);
        box->addWidget(c.Numeric);
        box->addWidget(c.RemoveKeyDuplicates);
        box->addWidget(c.OnlyKeepKeyDuplicates);
        // Only key 1 starts checked, so only key 2 is offered after it. Keys 3 and 4 wait until
        // KeyChecked enables them.
        c.Box->setEnabled(k < 2);
        // The keys fill two rows from left to right: index 2 goes to row 1, column 0.
        grid->addWidget(c.Box, k / 2, k % 2);
    }
    // Connected only once all four keys exist, because a toggle in one key reaches into the later
    // ones. The initial checks above therefore run no handler either.
    for (int k = 0; k < 4; ++k) {
        KeyControls& c = Keys[static_cast<size_t>(k)];
        connect(c.Box, &QGroupBox::toggled, this, [this, k] { KeyChecked(k); });
        connect(c.RemoveKeyDuplicates, &QCheckBox::toggled, this, [this, k] { RemoveKeyDuplicatesClick(k); });
        connect(c.OnlyKeepKeyDuplicates, &QCheckBox::toggled, this,
                [this, k] { OnlyKeepKeyDuplicatesClick(k); });
        connect(c.GetColumn, &QPushButton::clicked, this, [this, k] { GetColumnClick(k); });
    }
    cbRemoveDuplicates = new QCheckBox(misc(u"143", u"Remove duplicates"), this);
    cbRemoveDuplicates->setObjectName(QStringLiteral("cbRemoveDuplicates"));
    btnHelp = new QPushButton(Q(language.Text(u"Buttons", u"102", u"Help")), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setAutoDefault(false);
    btnSort = new QPushButton(Q(language.Text(u"Buttons", u"127", u"Sort")), this);
    btnSort->setObjectName(QStringLiteral("btnSort"));
    btnSort->setDefault(true);
    btnCancel = new QPushButton(Q(language.Text(u"Buttons", u"101", u"Cancel")), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    // The callback is looked up at each click, so it can be set after construction. While it is
    // empty the button does nothing, and the dialog stays open after a sort.
    connect(btnSort, &QPushButton::clicked, this, [this] {
        if (OnSort)
            OnSort();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (OnHelp)
            OnHelp(kHelpContext, QStringLiteral("?advancedsort.html"));
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbRemoveDuplicates);
    buttons->addStretch();
    buttons->addWidget(btnHelp);
    buttons->addWidget(btnSort);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The size hint comes from the finished layouts, so this has to stay last. Controls added
    // after it would be squeezed into the old size.
    setFixedSize(sizeHint());
}

TAdvancedSortOptions TSortForm::Options() const
{
    TAdvancedSortOptions o;
    // Each row of references binds one key's members in o, so that one loop can fill all four
    // keys. The order here must match the initialisers below: most of the members are bool, and a
    // swapped pair would still compile.
    struct Fields {
        bool& use;
        std::u16string& start;
        std::u16string& end;
        bool& ascending;
        bool& ignoreCase;
        bool& numeric;
        bool& removeKeyDuplicates;
        bool& onlyKeepKeyDuplicates;
    };
    Fields fields[] = {
        {o.bUseKeyA, o.sColumnStartA, o.sColumnEndA, o.bAscendingA, o.bIgnoreCaseA, o.bNumericA,
         o.bRemoveKeyDuplicatesA, o.bOnlyKeepKeyDuplicatesA},
        {o.bUseKeyB, o.sColumnStartB, o.sColumnEndB, o.bAscendingB, o.bIgnoreCaseB, o.bNumericB,
         o.bRemoveKeyDuplicatesB, o.bOnlyKeepKeyDuplicatesB},
        {o.bUseKeyC, o.sColumnStartC, o.sColumnEndC, o.bAscendingC, o.bIgnoreCaseC, o.bNumericC,
         o.bRemoveKeyDuplicatesC, o.bOnlyKeepKeyDuplicatesC},
        {o.bUseKeyD, o.sColumnStartD, o.sColumnEndD, o.bAscendingD, o.bIgnoreCaseD, o.bNumericD,
         o.bRemoveKeyDuplicatesD, o.bOnlyKeepKeyDuplicatesD},
    };
    for (size_t k = 0; k < Keys.size(); ++k) {
        const KeyControls& c = Keys[k];
        Fields& f = fields[k];
        // A disabled key box keeps its check, and the check is what counts.
        f.use = c.Box->isChecked();
        f.start = c.ColumnStart->text().toStdU16String();
        f.end = c.ColumnEnd->text().toStdU16String();
        f.ascending = c.Ascending->isChecked();
        f.ignoreCase = c.IgnoreCase->isChecked();
        f.numeric = c.Numeric->isChecked();
        f.removeKeyDuplicates = c.RemoveKeyDuplicates->isChecked();
        f.onlyKeepKeyDuplicates = c.OnlyKeepKeyDuplicates->isChecked();
    }
    o.bRemoveDuplicates = cbRemoveDuplicates->isChecked();
    return o;
}

void TSortForm::keyPressEvent(QKeyEvent* event)
{
    // Escape takes the same path as the Cancel button, through close(), where QDialog on its own
    // would call reject().
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Keeps the checked keys an unbroken run from key 1. With keys 1 to 3 checked, unchecking key 2
// unchecks key 3, whose own signal re-enters this handler and disables key 4; key 3 is then
// disabled as well.
void TSortForm::KeyChecked(int Key)
{
    // The key's own controls follow its check with the group box.
    const bool checked = Keys[static_cast<size_t>(Key)].Box->isChecked();
    for (int later = Key + 1; later < 4; ++later)
        Keys[static_cast<size_t>(later)].Box->setChecked(false);
    // The last key has no successor, and without this test index 4 would run past the array.
    if (Key + 1 < 4)
        Keys[static_cast<size_t>(Key + 1)].Box->setEnabled(checked);
}

// Recomputes whether the later keys are enabled and leaves their checks alone. With keys 1 and 2
// checked, ticking this on key 1 disables keys 2 to 4; unticking it gives back keys 2 and 3, while
// key 4 stays disabled because key 3 is unchecked.
void TSortForm::RemoveKeyDuplicatesClick(int Key)
{
    const KeyControls& own = Keys[static_cast<size_t>(Key)];
    const bool removing = own.RemoveKeyDuplicates->isChecked();
    if (removing)
        own.OnlyKeepKeyDuplicates->setChecked(false);
    // Lines that differ only in a later key are gone once this key's duplicates are.
    for (int later = Key + 1; later < 4; ++later)
        Keys[static_cast<size_t>(later)].Box->setEnabled(
            Keys[static_cast<size_t>(later - 1)].Box->isChecked() && !removing);
}

// Unticking the other option fires RemoveKeyDuplicatesClick, which gives the later keys back. The
// exchange ends there, since each handler unticks its partner only when its own box is ticked.
void TSortForm::OnlyKeepKeyDuplicatesClick(int Key)
{
    const KeyControls& own = Keys[static_cast<size_t>(Key)];
    if (own.OnlyKeepKeyDuplicates->isChecked())
        own.RemoveKeyDuplicates->setChecked(false);
}

void TSortForm::GetColumnClick(int Key)
{
    const KeyControls& c = Keys[static_cast<size_t>(Key)];
    QString start = c.ColumnStart->text();
    QString end = c.ColumnEnd->text();
    if (!GetColumns(start, end))
        return;
    c.ColumnStart->setText(start);
    c.ColumnEnd->setText(end);
}

bool TSortForm::GetColumns(QString& Start, QString& End)
{
    // A callback that isn't set and one that returns no line look the same to the picker. The
    // texts typed so far are passed in as its starting values.
    TGetColumnsForm picker(FLanguage, SampleLine ? SampleLine() : std::nullopt, Start, End, this);
    if (picker.exec() != QDialog::Accepted)
        return false;
    Start = picker.FStartX;
    End = picker.FEndX;
    return true;
}
