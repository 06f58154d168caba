/*
 * The permission check here always runs in this process, as a default UnprivilegedRerun has needed
 * false.
 */
#include "UnprivilegedRerun.h"

UnprivilegedRerun rerunAsUnprivilegedUser()
{
    return {};
}
