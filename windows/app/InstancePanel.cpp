/*
 * Shows the instance registry as a column of selectable tiles, with an add button kept behind
 * them. The widgets in the panel are the only list held here: lookups walk the panel's children,
 * while names and versions are read from a newly loaded registry. Since a new tile goes to the end
 * of the panel, a caller that adds one later has to call AppendAddTile afterwards, which puts the
 * button last again and relinks the keyboard order.
 */
#include "windows/app/InstancePanel.h"

#include "launcher/loader/LoaderKind.h"
#include "launcher/store/CInstanceList.h"
#include "ui/CButtonUI.h"
#include "ui/CContainerUI.h"
#include "ui/CLabelUI.h"
#include "ui/COptionUI.h"

namespace {

constexpr int kTileSize = 100;
constexpr const char* kTileGroup = "InstanceList";

}  // namespace

InstancePanel::InstancePanel(CContainerUI& panel, std::string programFolder)
    : panel_(panel), programFolder_(std::move(programFolder)) {}

// Appends to whatever the panel already holds, without clearing it first.
void InstancePanel::BuildInstanceTiles() {
    CInstanceList registry(false, programFolder_);
    registry.Load();
    for (const InstanceInfo& entry : registry.Entries()) {
        AddInstanceTile(entry.Name);
    }
    AppendAddTile();
    // The add button is always one child, so two instances give three children and an empty
    // registry gives one, in which case nothing is selected.
    if (panel_.Children().size() > 1) {
        if (auto* first = dynamic_cast<COptionUI*>(panel_.Children().front())) {
            first->Selected(true);
        }
    }
}

COptionUI& InstancePanel::AddInstanceTile(const std::string& name) {
    auto* tile = new COptionUI;
    tile->SetAttribute("bkimage", "file='image\\logo.png' dest='20,20,80,80'");
    tile->SetAttribute("hotimage", "file='image\\ListItem_Hover.png' dest='5,5,95,95'");
    tile->SetAttribute("selectedimage", "file='image\\ListItem_Pushed.png' dest='2,2,98,98'");
    tile->SetAttribute("textcolor", "#FF000000");
    tile->SetText(name);
    // The picture ends at y 80 of the 100-pixel tile, so the top padding of 80 puts the name
    // beneath it.
    tile->SetTextPadding(QMargins(10, 80, 10, 5));
    tile->SetFixedHeight(kTileSize);
    tile->SetFixedWidth(kTileSize);
    tile->SetAttribute("group", kTileGroup);
    tile->SetAttribute("menu", "true");
    tile->SetAttribute("endellipsis", "true");
    tile->SetName(name);
    tile->SetAttribute("tooltip", QString::fromStdString(name));
    // Must follow SetName and the plain tooltip: for a version with a loader it builds a two-line
    // tooltip from the tile's name and replaces the plain one.
    ShowLoader(*tile, VersionOf(name));
    panel_.Add(tile);
    return *tile;
}

void InstancePanel::ShowLoader(COptionUI& tile, const std::string& version) {
    const LoaderKind loader = LoaderOfVersion(version);
    if (loader == LoaderKind::kNone) {
        return;
    }
    // A tag over the picture's top edge; clicks go through it to the tile.
    auto* badge = new CLabelUI;
    // The tile becomes the badge's Qt parent and so deletes it along with itself.
    badge->setParent(&tile);
    badge->SetName(kLoaderBadgeName);
    badge->SetText(std::string(LoaderName(loader)));
    badge->SetAttribute("align", "center");
    badge->SetAttribute("textcolor", "#FFFFFFFF");
    badge->SetAttribute("bkcolor", "#FF5B7F2A");
    badge->setGeometry(20, 12, 60, 18);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    tile.SetAttribute("tooltip", QString::fromStdString(tile.GetName() + "\n" + version));
}

void InstancePanel::AppendAddTile() {
    if (addTile_ != nullptr) {
        panel_.Remove(addTile_);
    }
    auto* add = new CButtonUI;
    add->SetAttribute("bkimage", "file='image\\Btn_Add.png' dest='20,20,80,80'");
    add->SetAttribute("hotimage", "file='image\\ListItem_Hover.png' dest='5,5,95,95'");
    add->SetFixedHeight(kTileSize);
    add->SetFixedWidth(kTileSize);
    add->SetName(kAddTileName);
    add->SetAttribute("tooltip", "添加游戏实例");
    panel_.Add(add);
    addTile_ = add;
    // Links neighbours pairwise in panel order: with tiles A and B the chain is tabBefore_, A, B,
    // add button, tabAfter_. Without both ends no order is set.
    if (tabBefore_ != nullptr && tabAfter_ != nullptr) {
        QWidget* previous = tabBefore_;
        for (CControlUI* tile : panel_.Children()) {
            QWidget::setTabOrder(previous, tile);
            previous = tile;
        }
        QWidget::setTabOrder(previous, tabAfter_);
    }
}

void InstancePanel::RemoveTile(COptionUI& tile) {
    panel_.Remove(&tile);
}

// Text has to change together with the name, because TileOf matches on the text.
void InstancePanel::RenameTile(COptionUI& tile, const std::string& name) {
    tile.SetName(name);
    tile.SetText(name);
    tile.SetAttribute("tooltip", QString::fromStdString(name));
}

COptionUI* InstancePanel::TileOf(const std::string& name) const {
    for (CControlUI* child : panel_.Children()) {
        auto* tile = dynamic_cast<COptionUI*>(child);
        if (tile != nullptr && tile->GetText() == name) {
            return tile;
        }
    }
    return nullptr;
}

COptionUI* InstancePanel::SelectedTile() const {
    for (CControlUI* child : panel_.Children()) {
        auto* tile = dynamic_cast<COptionUI*>(child);
        if (tile != nullptr && tile->IsSelected()) {
            return tile;
        }
    }
    return nullptr;
}

// Counts direct children only, so a loader badge, whose parent is its tile, gives false, as does
// null.
bool InstancePanel::Holds(const CControlUI* control) const {
    return control != nullptr && control->parentWidget() == &panel_;
}

// Loads the registry on every call, so building three tiles loads it four times.
std::string InstancePanel::VersionOf(const std::string& name) const {
    CInstanceList registry(false, programFolder_);
    registry.Load();
    return registry.GetVersion(name);
}
