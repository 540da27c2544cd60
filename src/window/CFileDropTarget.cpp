#include "window/CFileDropTarget.h"

CFileDropTarget::CFileDropTarget(FilesDropped dropped) : onDrop(std::move(dropped)) {}

bool CFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) {
    std::vector<std::string> paths;
    // File names in the file system's own encoding, byte for byte.
    for (const wxString& file : files) paths.emplace_back(file.fn_str());
    onDrop(paths);
    return true;
}
