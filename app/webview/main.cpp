// zentari-webview: the browser and the file chooser of the window host, in their own process so
// that the game neither links nor starts GTK. It speaks the line protocol of HelperLine.h on its
// standard input and output and ends when its input closes (the game closed it or is gone).
//
//   zentari-webview [--parent XID]      browser window; commands: area, load, close
//   zentari-webview --pick [--parent XID]  file chooser for PNG and JPEG pictures; command: pick
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/device/HelperLine.h"

// GTK and WebKit keep their allocations to the end of the process; that is no leak of ours.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

namespace line = zentari::helperline;

struct App {
    bool pickMode = false;
    unsigned long parentId = 0;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    bool closedSent = false;
    std::string pending;  // input not yet ended by a line break
};

App app;

void Say(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// Keeps our window above the game's window (X11; elsewhere the window manager places it).
void StackOverParent(GtkWidget* widget) {
#ifdef GDK_WINDOWING_X11
    if (app.parentId == 0) return;
    GdkDisplay* display = gtk_widget_get_display(widget);
    if (!GDK_IS_X11_DISPLAY(display)) return;
    gtk_widget_realize(widget);
    GdkWindow* parent = gdk_x11_window_foreign_new_for_display(display, app.parentId);
    if (!parent) return;
    gdk_window_set_transient_for(gtk_widget_get_window(widget), parent);
    g_object_unref(parent);
#else
    (void)widget;
#endif
}

void CloseWindow(const std::string& reason) {
    if (!app.closedSent) Say(line::Make("closed", reason));
    app.closedSent = true;
    if (app.window) {
        GtkWidget* window = app.window;
        app.window = nullptr;
        app.view = nullptr;
        gtk_widget_destroy(window);
    }
}

void PlaceWindow() {
    if (!app.window) return;
    if (app.width > 0 && app.height > 0) {
        gtk_window_move(GTK_WINDOW(app.window), app.x, app.y);
        gtk_window_resize(GTK_WINDOW(app.window), app.width, app.height);
    }
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    const char* uri = webkit_web_view_get_uri(view);
    Say(line::Make("finished", uri ? uri : ""));
}

gboolean OnKey(GtkWidget*, GdkEventKey* key, gpointer) {
    if (key->keyval == GDK_KEY_Escape || key->keyval == GDK_KEY_Back) {
        CloseWindow("");
        return TRUE;
    }
    return FALSE;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer) {
    CloseWindow("");
    return TRUE;
}

void OnWebProcessGone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer) {
    CloseWindow("The page stopped unexpectedly.");
}

// Keys go to the page: the window takes the keyboard when it shows and whenever it is clicked.
// A window manager does that for its own windows; without one (or for a window it leaves
// alone) the typed text would go to the game window and the page's fields would stay empty.
void TakeFocus(guint32 time) {
    if (app.window && !gtk_window_is_active(GTK_WINDOW(app.window)))
        gtk_window_present_with_time(GTK_WINDOW(app.window), time);
}

gboolean OnButton(GtkWidget*, GdkEventButton* button, gpointer) {
    TakeFocus(button->time);
    return FALSE;  // the page gets the click too
}

// Links that would open a new window open in this one.
GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer) {
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    if (request) webkit_web_view_load_uri(view, webkit_uri_request_get_uri(request));
    return nullptr;
}

// The payment page gets no camera, microphone, location or notifications.
gboolean OnPermission(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    webkit_permission_request_deny(request);
    return TRUE;
}

void EnsureWindow() {
    if (app.window) return;
    app.closedSent = false;
    app.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(app.window), "Zentari");
    gtk_window_set_decorated(GTK_WINDOW(app.window), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(app.window), TRUE);
    gtk_window_set_default_size(GTK_WINDOW(app.window), app.width > 0 ? app.width : 540,
                                app.height > 0 ? app.height : 900);
    WebKitSettings* settings = webkit_settings_new_with_settings("enable-developer-extras", FALSE,
                                                                 "javascript-can-open-windows-automatically", FALSE,
                                                                 nullptr);
    // Payment and sign-in pages show the player's name, ids and amounts: their cache, cookies and
    // storage live in memory only and go with this process, never into a folder on disk.
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    app.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
    g_object_unref(context);
    g_object_unref(settings);
    g_signal_connect(app.view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
    g_signal_connect(app.view, "web-process-terminated", G_CALLBACK(OnWebProcessGone), nullptr);
    g_signal_connect(app.view, "create", G_CALLBACK(OnCreate), nullptr);
    g_signal_connect(app.view, "permission-request", G_CALLBACK(OnPermission), nullptr);
    g_signal_connect(app.view, "button-press-event", G_CALLBACK(OnButton), nullptr);
    gtk_container_add(GTK_CONTAINER(app.window), GTK_WIDGET(app.view));
    g_signal_connect(app.window, "key-press-event", G_CALLBACK(OnKey), nullptr);
    g_signal_connect(app.window, "delete-event", G_CALLBACK(OnDelete), nullptr);
    StackOverParent(app.window);
    PlaceWindow();
    gtk_widget_show_all(app.window);
    PlaceWindow();
    gtk_widget_grab_focus(GTK_WIDGET(app.view));
    TakeFocus(GDK_CURRENT_TIME);
}

// The chooser takes the keyboard once it shows and whenever it is clicked, as the browser does.
// Without a window manager nobody else hands it over: the typed path and its Return went to
// the game window, and the chooser, never answered, stayed over the game.
gboolean OnChooserMapped(GtkWidget* dialog, GdkEvent*, gpointer) {
    // A size of its own, in the middle: without a window manager it would fill the screen from
    // its top left corner and hide the game.
    GdkRectangle area{0, 0, 0, 0};
    GdkDisplay* display = gtk_widget_get_display(dialog);
    if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(dialog)))
        gdk_monitor_get_workarea(monitor, &area);
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(dialog), &width, &height);
    if (area.width > 0 && (width >= area.width || height >= area.height)) {
        width = std::min(760, area.width);
        height = std::min(520, area.height);
        gtk_window_resize(GTK_WINDOW(dialog), width, height);
        gtk_window_move(GTK_WINDOW(dialog), area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
    }
    gtk_window_present_with_time(GTK_WINDOW(dialog), GDK_CURRENT_TIME);
    return FALSE;
}

gboolean OnChooserButton(GtkWidget* dialog, GdkEventButton* button, gpointer) {
    if (!gtk_window_is_active(GTK_WINDOW(dialog))) gtk_window_present_with_time(GTK_WINDOW(dialog), button->time);
    return FALSE;
}

void Pick(const std::string& title) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title.empty() ? "Choose a picture" : title.c_str(), nullptr,
                                                    GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
                                                    "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, "Pictures (PNG, JPEG)");
    gtk_file_filter_add_mime_type(filter, "image/png");
    gtk_file_filter_add_mime_type(filter, "image/jpeg");
    for (const char* pattern : {"*.png", "*.PNG", "*.jpg", "*.JPG", "*.jpeg", "*.JPEG"})
        gtk_file_filter_add_pattern(filter, pattern);
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
    if (const char* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES))
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), pictures);
    g_signal_connect(dialog, "map-event", G_CALLBACK(OnChooserMapped), nullptr);
    g_signal_connect(dialog, "button-press-event", G_CALLBACK(OnChooserButton), nullptr);
    StackOverParent(dialog);
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    char* path = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)) : nullptr;
    gtk_widget_destroy(dialog);
    if (path) {
        Say(line::Make("picked", path));
        g_free(path);
    } else {
        Say(line::Make("cancelled"));
    }
}

void Handle(const std::string& text) {
    auto [word, argument] = line::Split(text);
    if (word == "area") {
        int x = 0, y = 0, w = 0, h = 0;
        if (std::sscanf(argument.c_str(), "%d %d %d %d", &x, &y, &w, &h) == 4) {
            app.x = x;
            app.y = y;
            app.width = w;
            app.height = h;
            PlaceWindow();
        }
    } else if (word == "load" && !app.pickMode) {
        EnsureWindow();
        webkit_web_view_load_uri(app.view, argument.c_str());
    } else if (word == "close") {
        app.closedSent = true;  // the game asked: nothing to report
        CloseWindow("");
        gtk_main_quit();
    } else if (word == "pick" && app.pickMode) {
        Pick(argument);
    }
}

gboolean OnInput(GIOChannel* channel, GIOCondition condition, gpointer) {
    if (condition & G_IO_IN) {
        char buffer[4096];
        const ssize_t got = read(g_io_channel_unix_get_fd(channel), buffer, sizeof buffer);
        if (got > 0) {
            app.pending.append(buffer, static_cast<size_t>(got));
            size_t end;
            while ((end = app.pending.find('\n')) != std::string::npos) {
                std::string text = app.pending.substr(0, end);
                app.pending.erase(0, end + 1);
                Handle(text);
            }
            if (app.pending.size() > 1 << 20) app.pending.clear();  // no line is that long
            return TRUE;
        }
    }
    // The game closed its end: nothing more to do.
    gtk_main_quit();
    return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pick") == 0) app.pickMode = true;
        else if (std::strcmp(argv[i], "--parent") == 0 && i + 1 < argc) app.parentId = std::strtoul(argv[++i], nullptr, 0);
    }
    if (!gtk_init_check(&argc, &argv)) {
        Say(line::Make("closed", "no display for the browser"));
        return 1;
    }
    // The pictures picked for the game are nobody else's business: the chooser adds nothing to
    // the desktop's list of recently used files.
    g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);
    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnInput, nullptr);
    Say(line::Make("ready"));
    gtk_main();
    if (app.window) gtk_widget_destroy(app.window);
    g_io_channel_unref(input);
    return 0;
}
