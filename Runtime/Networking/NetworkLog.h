// The networking's three levelled logs: errors from level 0, informational messages from 1, the full trace from 2;
// a negative level prints none of them. NetworkLogError bypasses the level, for the messages that always print.
#pragma once

void SetNetworkDebugLevel(int level);
int GetNetworkDebugLevel();
void NetworkError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NetworkInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NetworkLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NetworkAlwaysError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NetworkAlwaysLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
