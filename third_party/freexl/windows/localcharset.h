/* FreeXL includes it on Windows but calls nothing from it. */
#ifndef FIELDTRIALS_LOCALCHARSET_H
#define FIELDTRIALS_LOCALCHARSET_H
#endif
