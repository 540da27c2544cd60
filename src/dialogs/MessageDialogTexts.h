#pragma once
// The texts that the Post Message, Read Message and Properties windows show, kept in one place
// so that the window classes and the display-free code say the same thing.

inline constexpr const char* kSelectNewsgroupFirst = "Please select a newsgroup first";
inline constexpr const char* kMultipartUnreadable = "This is a multipart attachment, you can't read it.";
inline constexpr const char* kReadMessageMenuItem = "&Read Message\tCtrl+V";

// Posting.
inline constexpr const char* kPostingStatus = "Posting...";
inline constexpr const char* kPostErrorPrefix = "Error posting message!:\n";

// Reading: the status line of the Read Message window.
inline constexpr const char* kConnectingToPrefix = "Connecting to ";  // + host + "..."
inline constexpr const char* kErrorConnecting = "Error connecting...";
inline constexpr const char* kErrorSettingGroup = "Error setting group...";
inline constexpr const char* kReadingStatus = "Reading...";
inline constexpr const char* kReadyStatus = "Ready...";
inline constexpr const char* kErrorRetrieving = "Error retrieving article...";
inline constexpr const char* kArticleTooLarge = "Article larger than 1 MiB: only its first 1 MiB is shown.";
inline constexpr const char* kInvalidArticleId = "Error retrieving article... (not a valid message id)";
