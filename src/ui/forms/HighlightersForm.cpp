/*
 * Shows a checkable list of definitions beside the file extensions of the selected one, and passes
 * the user's changes to the shared HighlighterList. Selecting a row refills the extension list;
 * checking or unchecking a row activates or deactivates its definition. Each row keeps its
 * definition's name under Qt::UserRole, and that name, not the caption, is the key for calls to
 * the list. filling_ separates check marks set by code from those set by the user, as both arrive
 * through the same signal.
 */
#include "ui/forms/HighlightersForm.h"
#include "platform/qt/QtText.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <exception>

THighlightersForm::THighlightersForm(zelvo::HighlighterList& list, const TextFunction& text, QWidget* owner)
    : QDialog(owner), list_(list)
{
    setObjectName(QStringLiteral("HighlightersForm"));
    setWindowTitle(text(u"Addons", u"005", u"Highlighters"));
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setMinimumSize(225, 300);
    Label1 = new QLabel(text(u"Addons", u"011", u"File extensions"), this);
    txtExt = new QLineEdit(this);
    ExtList = new QListWidget(this);
    btnAdd = new QPushButton(text(u"Addons", u"025", u"Add"), this);
    btnDelete = new QPushButton(text(u"Addons", u"013", u"Delete"), this);
    btnOk = new QPushButton(text(u"Buttons", u"108", u"Close"), this);
    btnOk->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(CheckListBox1, 0, 0, 6, 1);
    grid->addWidget(Label1, 0, 1, 1, 2);
    grid->addWidget(txtExt, 1, 1);
    grid->addWidget(btnAdd, 1, 2);
    grid->addWidget(ExtList, 2, 1, 1, 2);
    grid->addWidget(btnDelete, 3, 2);
    grid->setRowStretch(4, 1);
    grid->addWidget(btnOk, 5, 2);

    connect(CheckListBox1, &QListWidget::currentRowChanged, this, [this] { ShowExtensions(); });
    connect(CheckListBox1, &QListWidget::itemChanged, this, &THighlightersForm::CheckListBox1ClickCheck);
    connect(btnAdd, &QPushButton::clicked, this, &THighlightersForm::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &THighlightersForm::btnDeleteClick);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    // Runs after the connections, so filling_ has to hold back the itemChanged signals the new
    // rows send.
    ShowHighlighters();
}

void THighlightersForm::ShowHighlighters()
{
    filling_ = true;
    CheckListBox1->clear();
    for (const zelvo::HighlighterLine& line : list_.Refresh()) {
        // The item joins the list box here, so each later setter on it emits itemChanged; without
        // filling_ a checked row would be activated again while it is being listed.
        auto* item = new QListWidgetItem(Q(line.caption), CheckListBox1);
        item->setData(Qt::UserRole, Q(line.name));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(line.checked ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
}

QString THighlightersForm::SelectedName() const
{
    // Empty when no row is current; the add and delete handlers take that as nothing to do.
    const QListWidgetItem* item = CheckListBox1->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

std::vector<std::u16string> THighlightersForm::ShownExtensions() const
{
    std::vector<std::u16string> out;
    for (int i = 0; i < ExtList->count(); ++i)
        out.push_back(ExtList->item(i)->text().toStdU16String());
    return out;
}

void THighlightersForm::ShowExtensions()
{
    // Setting the row emits currentRowChanged and so re-enters this method. The outer call then
    // clears and fills again, which keeps the extensions from being listed twice.
    if (!CheckListBox1->currentItem() && CheckListBox1->count() > 0)
        CheckListBox1->setCurrentRow(0);
    ExtList->clear();
    for (const std::u16string& ext : list_.Extensions(SelectedName().toStdU16String()))
        ExtList->addItem(Q(ext));
}

void THighlightersForm::CheckListBox1ClickCheck(QListWidgetItem* item)
{
    if (filling_ || !item)
        return;
    // Making the row current first loads its extensions into ExtList, so the uncheck branch below
    // hands Deactivate the extensions of this definition and not those of the row selected before.
    CheckListBox1->setCurrentItem(item);
    const std::u16string name = item->data(Qt::UserRole).toString().toStdU16String();
    if (item->checkState() == Qt::Checked) {
        try {
            const std::vector<std::u16string> extensions = list_.Activate(name);
            ExtList->clear();
            for (const std::u16string& ext : extensions)
                ExtList->addItem(Q(ext));
        } catch (const std::exception& e) {
            // A definition that cannot be read stays off, and the line says so.
            filling_ = true;
            item->setCheckState(Qt::Unchecked);
            filling_ = false;
            QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
            return;
        }
    } else {
        list_.Deactivate(name, ShownExtensions());
        ExtList->clear();
        txtExt->clear();
    }
    // The other line of a definition in both folders shows the same state.
    filling_ = true;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        QListWidgetItem* other = CheckListBox1->item(i);
        // The state is read back from list_ by name, so two rows with the same name end up alike.
        other->setCheckState(list_.IsActive(other->data(Qt::UserRole).toString().toStdU16String())
                                 ? Qt::Checked
                                 : Qt::Unchecked);
    }
    filling_ = false;
}

void THighlightersForm::btnAddClick()
{
    const QString name = SelectedName();
    const std::optional<std::u16string> ext =
        zelvo::HighlighterList::ExtensionFromText(txtExt->text().toStdU16String());
    // Text that gives no extension stays in the box, so the user can correct it.
    if (name.isEmpty() || !ext)
        return;
    ExtList->addItem(Q(*ext));
    txtExt->clear();
    // For a definition that is switched off, the extension only joins the shown list and nothing
    // is stored here.
    if (list_.IsActive(name.toStdU16String()))
        list_.StoreExtensions(name.toStdU16String(), ShownExtensions());
}

void THighlightersForm::btnDeleteClick()
{
    const QString name = SelectedName();
    QListWidgetItem* ext = ExtList->currentItem();
    if (name.isEmpty() || !ext)
        return;
    // The text is copied first because takeItem gives up ownership and the item is deleted on the
    // next line. ShownExtensions then already lacks the removed entry.
    const std::u16string removed = ext->text().toStdU16String();
    delete ExtList->takeItem(ExtList->row(ext));
    list_.DeleteExtension(name.toStdU16String(), removed, ShownExtensions());
}
