#pragma once

#include <string>

class CContainerUI;
class COptionUI;
class CControlUI;
class QWidget;

// The instance column of the main window: one tile per registered instance, in registry
// order, and the add tile last. A tile's control name is its instance's name; the tiles
// form one option group, so at most one is selected.
class InstancePanel {
public:
    static constexpr const char* kAddTileName = "AddInstanceBtn";
    // The line on a tile that names the instance's mod loader, when it runs one.
    static constexpr const char* kLoaderBadgeName = "LB_TileLoader";

    // panel: the window's "TileLayout_GameList"; programFolder: where the registry lives.
    InstancePanel(CContainerUI& panel, std::string programFolder);

    // Fills the panel from the registry and selects the first instance, when there is one;
    // selecting raises "selectchanged" as a click would.
    void BuildInstanceTiles();
    // The new tile, owned by the panel.
    COptionUI& AddInstanceTile(const std::string& name);
    // Moves the add tile to the end (creating it when missing) and puts the tiles in the
    // tab order between the tab neighbours.
    void AppendAddTile();
    // The controls the Tab key reaches just before and just after the tiles; the tiles are
    // made after the window's own controls, so without this they would come last.
    void SetTabNeighbours(QWidget& before, QWidget& after) {
        tabBefore_ = &before;
        tabAfter_ = &after;
    }

    // Removes an instance's tile (the add tile stays).
    void RemoveTile(COptionUI& tile);
    // Gives a tile its instance's new name: control name, text and tooltip.
    void RenameTile(COptionUI& tile, const std::string& name);

    // The tile of the instance of that name, or nullptr.
    COptionUI* TileOf(const std::string& name) const;
    // The first selected instance tile, or nullptr.
    COptionUI* SelectedTile() const;
    bool IsAddTile(const CControlUI* control) const {
        return control != nullptr && control == addTile_;
    }
    // True when the control is one of the panel's tiles (the add tile included).
    bool Holds(const CControlUI* control) const;
    // The version the registry holds for the instance, empty when it has none.
    std::string VersionOf(const std::string& name) const;

private:
    // Names the loader of the instance's version on its tile, when it runs one.
    void ShowLoader(COptionUI& tile, const std::string& version);

    CContainerUI& panel_;
    const std::string programFolder_;
    CControlUI* addTile_ = nullptr;  // owned by the panel
    QWidget* tabBefore_ = nullptr;
    QWidget* tabAfter_ = nullptr;
};
