#pragma once

struct StorageFolders;

// tarvel --send: sends what is unsent for the configured study without a window,
// prints "N sent, M already on the server, K not plots of the study" and returns
// 0 when everything is sent, else 1 with the reason on standard error.
int sendFromCommandLine(const StorageFolders &folders);
