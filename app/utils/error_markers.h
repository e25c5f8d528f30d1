#pragma once
// Type names that our own network, HTTP, WebSocket, realtime and auth layers put at the start of
// their error texts. The error classifiers look for them, so the two must stay in step.
namespace grv::error_types {
inline constexpr const char* kSocket = "SocketException";
inline constexpr const char* kTlsHandshake = "HandshakeException";
inline constexpr const char* kHttp = "HttpException";
inline constexpr const char* kHttpClient = "ClientException";
inline constexpr const char* kTimeout = "TimeoutException";
inline constexpr const char* kWebSocketChannel = "WebSocketChannelException";
inline constexpr const char* kRealtimeSubscribe = "RealtimeSubscribeException";
inline constexpr const char* kRealtimeClose = "RealtimeCloseEvent";
inline constexpr const char* kAuthRetryableFetch = "AuthRetryableFetchException";
inline constexpr const char* kAuthSessionMissing = "AuthSessionMissingException";
}  // namespace grv::error_types
