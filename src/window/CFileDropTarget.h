#pragma once
// Files dropped on the main window: each path goes to the owner, in the drop's order.
#include <wx/dnd.h>

#include <functional>
#include <string>
#include <vector>

class CFileDropTarget : public wxFileDropTarget {
public:
    using FilesDropped = std::function<void(const std::vector<std::string>& paths)>;
    explicit CFileDropTarget(FilesDropped onDrop);
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    FilesDropped onDrop;
};
