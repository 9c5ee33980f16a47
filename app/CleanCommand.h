#pragma once

#include "app/CommandRequests.h"

// The natural form of Quick Clean on the command line, and its schedule:
//   tidymoor --clean FOLDER [PATTERN...] [--delete] [--list] [--browser-cache] [--empty-files]
//            [--older-than DAYS]
//   tidymoor --schedule FOLDER [PATTERN...] [the same choices] --every day|week|month
//   tidymoor --unschedule
QString CheckCleanRequest(const RequestArguments& arguments);
int RunCleanRequest(const RequestArguments& arguments, QIODevice& out, QIODevice& err);
QString CheckScheduleRequest(const RequestArguments& arguments);
int RunScheduleRequest(const RequestArguments& arguments, QIODevice& out, QIODevice& err);
int RunUnscheduleRequest(const RequestArguments& arguments, QIODevice& out, QIODevice& err);
