#pragma once

class BrapiCall;
class StudyLayoutPull;

// For the command line only, where no window waits on the thread: runs the event
// loop until the call finishes, then throws its fault if it has one.
void waitFor(BrapiCall &call);
void waitFor(StudyLayoutPull &pull);
