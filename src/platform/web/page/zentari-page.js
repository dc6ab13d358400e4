// The page around the game: mounts the player's stored data (IndexedDB) before the game starts,
// takes the servers' addresses from servers.json beside the page when there is one, and saves
// the data back to IndexedDB every second and when the page is hidden or closed.
"use strict";
(function () {
  var status = document.getElementById("status");
  var saving = false, saveAgain = false;

  function save() {
    if (typeof FS === "undefined" || !window.zentariReady) return;
    if (saving) { saveAgain = true; return; }
    saving = true;
    FS.syncfs(false, function (err) {
      saving = false;
      if (err) console.warn("zentari: saving the data failed", err);
      if (saveAgain) { saveAgain = false; save(); }
    });
  }

  window.Module = {
    canvas: document.getElementById("canvas"),
    preRun: [function () {
      FS.mkdir("/data");
      FS.mount(IDBFS, {}, "/data");
      addRunDependency("zentari-data");
      FS.syncfs(true, function (err) {
        if (err) console.warn("zentari: the stored data could not be read", err);
        removeRunDependency("zentari-data");
      });
      var timeScale = new URLSearchParams(location.search).get("timeScale");
      if (timeScale) ENV.ZENTARI_WEB_TIME_SCALE = timeScale;
      addRunDependency("zentari-servers");
      fetch("servers.json", {cache: "no-store"})
        .then(function (answer) { return answer.ok ? answer.json() : {}; })
        .then(function (servers) {
          if (servers.baseUrl) ENV.ZENTARI_BASE_URL = servers.baseUrl;
          if (servers.socketBaseUrl) ENV.ZENTARI_SOCKET_BASE_URL = servers.socketBaseUrl;
          if (servers.paymentBaseUrl) ENV.ZENTARI_PAYMENT_BASE_URL = servers.paymentBaseUrl;
        })
        .catch(function () {})
        .then(function () { removeRunDependency("zentari-servers"); });
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { if (!window.zentariReady) status.textContent = text || "Loading…"; },
    zentariStarted: function () {
      window.zentariReady = true;
      status.style.display = "none";
      setInterval(save, 1000);
    },
    zentariFailed: function (why) {
      status.style.display = "block";
      status.textContent = "The game could not start: " + why;
      window.zentariFailed = why;
    },
  };
  // What the page can ask of the game: where a shown node (by name or by its text) is, in the
  // page's CSS pixels, and which texts are shown.
  window.zentari = {
    locate: function (name) {
      if (!window.zentariReady) return null;
      var found = this.describe(name);
      return found && {x: found.x, y: found.y};
    },
    // locate's point with what the node shows: picture, content (text or input), toggle.
    describe: function (name) {
      if (!window.zentariReady) return null;
      var text = Module.ccall("zentari_web_describe", "string", ["string"], [name]);
      if (!text) return null;
      var found = JSON.parse(text), at = this.toPage(found.x + "," + found.y);
      found.x = at.x;
      found.y = at.y;
      return found;
    },
    // Where the player would tap next in a match (the die, or a token that may move); null
    // while it is not the player's turn.
    matchTap: function () {
      if (!window.zentariReady) return null;
      return this.toPage(Module.ccall("zentari_web_match_tap", "string", [], []));
    },
    toPage: function (at) {
      if (!at) return null;
      var canvas = Module.canvas, box = canvas.getBoundingClientRect(), parts = at.split(",");
      return {
        x: box.left + Number(parts[0]) * box.width / canvas.width,
        y: box.top + Number(parts[1]) * box.height / canvas.height,
      };
    },
    texts: function () {
      if (!window.zentariReady) return [];
      return Module.ccall("zentari_web_texts", "string", [], []).split("\n").filter(Boolean);
    },
    save: save,
  };
  // Installed, the game starts from the service worker's copy of this build without a network.
  // Browsers keep workers to secure pages (https, or this machine's own address).
  if ("serviceWorker" in navigator && window.isSecureContext) {
    navigator.serviceWorker.register("zentari-sw.js").catch(function (err) {
      console.warn("zentari: the game cannot be kept for offline play", err);
    });
  }
  document.addEventListener("visibilitychange", function () { if (document.hidden) save(); });
  window.addEventListener("pagehide", save);
})();
