#pragma once
// A TCP stream for the WebSocket that can hold back what is written and send it in one go: the
// frames of a burst of emits then cost one system call instead of one each. While not corked,
// every write goes straight through. Network thread only, like the stream it wraps.
#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <string>
#include <utility>

namespace zentari {

class CorkedTcpStream {
public:
    using next_layer_type = boost::beast::tcp_stream;
    using executor_type = next_layer_type::executor_type;

    explicit CorkedTcpStream(boost::asio::io_context& io) : next_(io) {}

    executor_type get_executor() noexcept { return next_.get_executor(); }
    next_layer_type& next_layer() noexcept { return next_; }
    const next_layer_type& next_layer() const noexcept { return next_; }

    template <class MutableBuffers, class Handler> void async_read_some(const MutableBuffers& buffers, Handler&& handler) {
        next_.async_read_some(buffers, std::forward<Handler>(handler));
    }

    template <class ConstBuffers, class Handler> void async_write_some(const ConstBuffers& buffers, Handler&& handler) {
        if (!corked_) {
            next_.async_write_some(buffers, std::forward<Handler>(handler));
            return;
        }
        const size_t size = boost::asio::buffer_size(buffers);
        const size_t at = held_.size();
        held_.resize(at + size);
        boost::asio::buffer_copy(boost::asio::buffer(held_.data() + at, size), buffers);
        boost::asio::post(get_executor(), boost::beast::bind_front_handler(std::forward<Handler>(handler),
                                                                           boost::system::error_code(), size));
    }

    bool Corked() const { return corked_; }
    void Cork() { corked_ = true; }
    // Sends what was held back, then calls done(error_code); writes go straight through again.
    template <class Handler> void Uncork(Handler&& done) {
        corked_ = false;
        if (held_.empty()) {
            boost::asio::post(get_executor(),
                              boost::beast::bind_front_handler(std::forward<Handler>(done), boost::system::error_code()));
            return;
        }
        sending_.swap(held_);
        boost::asio::async_write(next_, boost::asio::buffer(sending_),
                                 [this, done = std::forward<Handler>(done)](const boost::system::error_code& ec,
                                                                            std::size_t) mutable {
                                     sending_.clear();
                                     done(ec);
                                 });
    }

private:
    next_layer_type next_;
    bool corked_ = false;
    std::string held_;
    std::string sending_;  // being sent by Uncork; kept apart, so writes held meanwhile cannot move it
};

// The WebSocket's closing handshake ends the TCP stream beneath.
inline void teardown(boost::beast::role_type role, CorkedTcpStream& stream, boost::system::error_code& ec) {
    using boost::beast::websocket::teardown;
    teardown(role, stream.next_layer(), ec);
}

template <class TeardownHandler>
void async_teardown(boost::beast::role_type role, CorkedTcpStream& stream, TeardownHandler&& handler) {
    using boost::beast::websocket::async_teardown;
    async_teardown(role, stream.next_layer(), std::forward<TeardownHandler>(handler));
}

}  // namespace zentari
