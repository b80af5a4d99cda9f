// vkbd: a virtual keyboard for Wayland compositors that implement
// zwp_virtual_keyboard_manager_v1 (sway/wlroots). It compiles the standard
// xkb keymap of a layout (default "de") with libxkbcommon, uploads it, and
// sends real key presses/releases by evdev code, including real modifier
// key presses, followed each time by the modifiers event computed with an
// xkb_state fed the same key events, as a compositor does for a physical
// keyboard.
//
// Usage: vkbd [options] TOKEN...
//   --layout L      xkb layout (default de)   --variant V   xkb variant
//   --model M       xkb model (default pc105)
//   --options O     xkb options (grp:caps_toggle: <CAPS> switches the layout
//                   of a keymap of several, "--layout us,de")
//   --hold MS       time a key is held down (default 30)
//   --gap MS        pause after each token (default 120)
//   --settle MS     pause after creating the keyboard, before the first key
//                   (default 0)
//   --stdin         after the TOKENs, read more tokens from standard input,
//                   line by line, until end of file (keeps ONE keyboard)
//   --dry-run       do not connect, only print what each token resolves to
//   -v              print each event
// TOKEN:
//   KEYSYM          a keysym name or one UTF-8 character: a, Z, 7, F5,
//                   Escape, Return, space, Tab, ssharp, ß, dead_acute, e.
//                   The key that carries it is found in the keymap; the
//                   modifier keys its level needs (Shift, AltGr) are
//                   pressed around it.
//   <NAME>          a key by place, its xkb keycode name (<AB01>, <AE12>)
//   MOD+...+KEY     modifier keys held around KEY: shift, ctrl, alt, altgr,
//                   super (e.g. shift+z, ctrl+alt+shift+m, ctrl+s)
//   text:STRING     each character of STRING as a KEYSYM token
//   sleep:MS        wait
//   down:KEY up:KEY press or release only (KEY as above, no modifiers)
#define _GNU_SOURCE
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"

static struct wl_display* display;
static struct wl_seat* seat;
static struct zwp_virtual_keyboard_manager_v1* manager;
static struct zwp_virtual_keyboard_v1* vkbd;
static struct xkb_context* ctx;
static struct xkb_keymap* keymap;
static struct xkb_state* state;
static int hold_ms = 30, gap_ms = 120, settle_ms = 0, verbose = 0, dry_run = 0;

static uint32_t now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)(ts.tv_sec * 1000u + ts.tv_nsec / 1000000u);
}

static void sleep_ms(int ms) {
    if (ms <= 0)
        return;
    struct timespec ts = {ms / 1000, (long)(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
    }
}

static void registry_global(void* data, struct wl_registry* reg, uint32_t name, const char* iface,
                            uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(iface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(reg, name, &wl_seat_interface, 1);
    else if (strcmp(iface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(reg, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
}
static void registry_remove(void* data, struct wl_registry* reg, uint32_t name) {
    (void)data;
    (void)reg;
    (void)name;
}
static const struct wl_registry_listener registry_listener = {registry_global, registry_remove};

// ---- keymap look-ups -------------------------------------------------------

static xkb_keycode_t key_by_name(const char* name) {
    return xkb_keymap_key_by_name(keymap, name);
}

// Modifier keys, by the xkb keycode names of a standard PC keyboard.
struct modkey {
    const char* word;
    const char* keyname;
};
static const struct modkey modkeys[] = {
    {"shift", "LFSH"}, {"ctrl", "LCTL"},  {"control", "LCTL"}, {"alt", "LALT"},
    {"altgr", "RALT"}, {"super", "LWIN"}, {"win", "LWIN"},     {"logo", "LWIN"},
};

static const char* modkey_for_word(const char* w) {
    for (size_t i = 0; i < sizeof modkeys / sizeof modkeys[0]; i++)
        if (strcasecmp(w, modkeys[i].word) == 0)
            return modkeys[i].keyname;
    return NULL;
}

// Finds the key and level producing keysym `sym` in layout 0, lowest level
// first. Returns 0 if none.
static xkb_keycode_t key_for_sym(xkb_keysym_t sym, xkb_level_index_t* level_out) {
    xkb_keycode_t min = xkb_keymap_min_keycode(keymap), max = xkb_keymap_max_keycode(keymap);
    for (xkb_level_index_t level = 0; level < 4; level++) {
        for (xkb_keycode_t kc = min; kc <= max && kc < 256; kc++) {
            if (xkb_keymap_num_levels_for_key(keymap, kc, 0) <= level)
                continue;
            const xkb_keysym_t* syms;
            int n = xkb_keymap_key_get_syms_by_level(keymap, kc, 0, level, &syms);
            if (n == 1 && syms[0] == sym) {
                *level_out = level;
                return kc;
            }
        }
    }
    return 0;
}

// The modifier keys (keycode names) needed to reach `level` of key `kc`.
static int mods_for_level(xkb_keycode_t kc, xkb_level_index_t level, const char** out, int max) {
    if (level == 0)
        return 0;
    xkb_mod_mask_t masks[16];
    size_t n = xkb_keymap_key_get_mods_for_level(keymap, kc, 0, level, masks, 16);
    xkb_mod_index_t lock = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CAPS);
    for (size_t i = 0; i < n; i++) {
        if (lock != XKB_MOD_INVALID && (masks[i] & (1u << lock)))
            continue;
        int count = 0;
        for (xkb_mod_index_t m = 0; m < xkb_keymap_num_mods(keymap); m++) {
            if (!(masks[i] & (1u << m)))
                continue;
            const char* name = xkb_keymap_mod_get_name(keymap, m);
            const char* key = NULL;
            if (strcmp(name, XKB_MOD_NAME_SHIFT) == 0)
                key = "LFSH";
            else if (strcmp(name, XKB_MOD_NAME_CTRL) == 0)
                key = "LCTL";
            else if (strcmp(name, XKB_MOD_NAME_ALT) == 0)
                key = "LALT";
            else if (strcmp(name, "Mod5") == 0 || strcmp(name, "LevelThree") == 0)
                key = "RALT";
            else
                break;
            if (count < max)
                out[count++] = key;
        }
        return count;
    }
    return -1;
}

// Resolves a key spec (keysym name, one UTF-8 character, or <NAME>) to a
// keycode and the modifier keys its level needs.
static xkb_keycode_t resolve(const char* spec, const char** mods, int* nmods) {
    *nmods = 0;
    size_t len = strlen(spec);
    if (len > 2 && spec[0] == '<' && spec[len - 1] == '>') {
        char name[64];
        snprintf(name, sizeof name, "%.*s", (int)(len - 2), spec + 1);
        return key_by_name(name);
    }
    xkb_keysym_t sym = xkb_keysym_from_name(spec, XKB_KEYSYM_NO_FLAGS);
    if (sym == XKB_KEY_NoSymbol) {
        // One UTF-8 character?
        const unsigned char* s = (const unsigned char*)spec;
        uint32_t cp = 0;
        size_t clen = 0;
        if (s[0] < 0x80)
            cp = s[0], clen = 1;
        else if ((s[0] & 0xe0) == 0xc0)
            cp = s[0] & 0x1f, clen = 2;
        else if ((s[0] & 0xf0) == 0xe0)
            cp = s[0] & 0x0f, clen = 3;
        else if ((s[0] & 0xf8) == 0xf0)
            cp = s[0] & 0x07, clen = 4;
        if (clen && clen == len) {
            for (size_t i = 1; i < clen; i++)
                cp = (cp << 6) | (s[i] & 0x3f);
            sym = xkb_utf32_to_keysym(cp);
        }
    }
    if (sym == XKB_KEY_NoSymbol)
        return 0;
    xkb_level_index_t level = 0;
    xkb_keycode_t kc = key_for_sym(sym, &level);
    if (!kc)
        return 0;
    int n = mods_for_level(kc, level, mods, 4);
    if (n < 0)
        return 0;
    *nmods = n;
    return kc;
}

// ---- sending ---------------------------------------------------------------

static void send_key(xkb_keycode_t kc, int down) {
    enum xkb_state_component changed =
        xkb_state_update_key(state, kc, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    (void)changed;
    uint32_t dep = xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED);
    uint32_t lat = xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED);
    uint32_t loc = xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED);
    uint32_t grp = xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE);
    if (verbose)
        fprintf(stderr, "vkbd: %s <%s> evdev %u  mods %x/%x/%x group %u\n", down ? "down" : "up  ",
                xkb_keymap_key_get_name(keymap, kc), kc - 8, dep, lat, loc, grp);
    if (dry_run)
        return;
    zwp_virtual_keyboard_v1_key(vkbd, now_ms(), kc - 8,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED
                                     : WL_KEYBOARD_KEY_STATE_RELEASED);
    zwp_virtual_keyboard_v1_modifiers(vkbd, dep, lat, loc, grp);
    wl_display_flush(display);
}

static void settle(int ms) {
    if (!dry_run)
        wl_display_roundtrip(display);
    sleep_ms(ms);
}

static int run_token(const char* tok);

static int run_text(const char* s) {
    while (*s) {
        unsigned char c = (unsigned char)*s;
        size_t clen = c < 0x80 ? 1 : (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : 4;
        char one[8] = {0};
        memcpy(one, s, clen);
        if (strcmp(one, " ") == 0)
            strcpy(one, "space");
        if (run_token(one) != 0)
            return -1;
        s += clen;
    }
    return 0;
}

static int run_token(const char* tok) {
    if (strncmp(tok, "sleep:", 6) == 0) {
        if (!dry_run)
            wl_display_roundtrip(display);
        sleep_ms(atoi(tok + 6));
        return 0;
    }
    if (strncmp(tok, "text:", 5) == 0)
        return run_text(tok + 5);
    int only = 0; // 1: down only, 2: up only
    if (strncmp(tok, "down:", 5) == 0)
        only = 1, tok += 5;
    else if (strncmp(tok, "up:", 3) == 0)
        only = 2, tok += 3;

    // Split MOD+MOD+KEY. A lone "+" (or a trailing "+") is the key itself.
    const char* held[8];
    int nheld = 0;
    char buf[256];
    snprintf(buf, sizeof buf, "%s", tok);
    char* key = buf;
    for (;;) {
        char* plus = strchr(key, '+');
        if (!plus || plus == key || plus[1] == '\0')
            break;
        *plus = '\0';
        const char* mk = modkey_for_word(key);
        if (!mk) {
            *plus = '+';
            break;
        }
        if (nheld < 8)
            held[nheld++] = mk;
        key = plus + 1;
    }
    const char* need[4];
    int nneed = 0;
    xkb_keycode_t kc = resolve(key, need, &nneed);
    if (!kc) {
        fprintf(stderr, "vkbd: no key in this keymap for '%s' (token '%s')\n", key, tok);
        return -1;
    }
    // Modifier keys: the ones asked for, then the ones the level needs.
    xkb_keycode_t modcodes[12];
    int nm = 0;
    for (int i = 0; i < nheld + nneed; i++) {
        const char* name = i < nheld ? held[i] : need[i - nheld];
        xkb_keycode_t mkc = key_by_name(name);
        int dup = 0;
        for (int j = 0; j < nm; j++)
            dup |= modcodes[j] == mkc;
        if (mkc && !dup)
            modcodes[nm++] = mkc;
    }
    if (verbose || dry_run) {
        fprintf(stderr, "vkbd: token '%s' -> <%s>", tok, xkb_keymap_key_get_name(keymap, kc));
        for (int j = 0; j < nm; j++)
            fprintf(stderr, " +<%s>", xkb_keymap_key_get_name(keymap, modcodes[j]));
        fprintf(stderr, "\n");
    }
    if (only == 1) {
        send_key(kc, 1);
        settle(gap_ms);
        return 0;
    }
    if (only == 2) {
        send_key(kc, 0);
        settle(gap_ms);
        return 0;
    }
    for (int j = 0; j < nm; j++) {
        send_key(modcodes[j], 1);
        settle(hold_ms);
    }
    send_key(kc, 1);
    settle(hold_ms);
    send_key(kc, 0);
    settle(hold_ms);
    for (int j = nm - 1; j >= 0; j--) {
        send_key(modcodes[j], 0);
        settle(hold_ms);
    }
    settle(gap_ms);
    return 0;
}

int main(int argc, char** argv) {
    struct xkb_rule_names names = {.rules = "evdev", .model = "pc105", .layout = "de"};
    int use_stdin = 0, i;
    for (i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (strcmp(a, "--layout") == 0 && i + 1 < argc)
            names.layout = argv[++i];
        else if (strcmp(a, "--variant") == 0 && i + 1 < argc)
            names.variant = argv[++i];
        else if (strcmp(a, "--model") == 0 && i + 1 < argc)
            names.model = argv[++i];
        else if (strcmp(a, "--options") == 0 && i + 1 < argc)
            names.options = argv[++i];
        else if (strcmp(a, "--hold") == 0 && i + 1 < argc)
            hold_ms = atoi(argv[++i]);
        else if (strcmp(a, "--gap") == 0 && i + 1 < argc)
            gap_ms = atoi(argv[++i]);
        else if (strcmp(a, "--settle") == 0 && i + 1 < argc)
            settle_ms = atoi(argv[++i]);
        else if (strcmp(a, "--stdin") == 0)
            use_stdin = 1;
        else if (strcmp(a, "--dry-run") == 0)
            dry_run = 1;
        else if (strcmp(a, "-v") == 0)
            verbose = 1;
        else if (strcmp(a, "--") == 0) {
            i++;
            break;
        } else if (strcmp(a, "-h") == 0 || strcmp(a, "--help") == 0) {
            fprintf(stderr, "usage: vkbd [--layout L] [--variant V] [--options O] [--hold MS] "
                            "[--gap MS] [--settle MS] [--stdin] [--dry-run] [-v] TOKEN...\n");
            return 0;
        } else
            break;
    }

    ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    keymap = ctx ? xkb_keymap_new_from_names(ctx, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : NULL;
    if (!keymap) {
        fprintf(stderr, "vkbd: cannot compile the xkb keymap for layout '%s'\n", names.layout);
        return 1;
    }
    state = xkb_state_new(keymap);

    if (!dry_run) {
        display = wl_display_connect(NULL);
        if (!display) {
            fprintf(stderr, "vkbd: cannot connect to the Wayland display\n");
            return 1;
        }
        struct wl_registry* reg = wl_display_get_registry(display);
        wl_registry_add_listener(reg, &registry_listener, NULL);
        wl_display_roundtrip(display);
        if (!seat || !manager) {
            fprintf(stderr, "vkbd: compositor has no %s\n",
                    !seat ? "wl_seat" : "zwp_virtual_keyboard_manager_v1");
            return 1;
        }
        vkbd = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);

        char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        size_t size = strlen(text) + 1;
        int fd = memfd_create("vkbd-keymap", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, (off_t)size) < 0) {
            perror("vkbd: memfd");
            return 1;
        }
        char* map = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map == MAP_FAILED) {
            perror("vkbd: mmap");
            return 1;
        }
        memcpy(map, text, size);
        munmap(map, size);
        free(text);
        zwp_virtual_keyboard_v1_keymap(vkbd, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
        wl_display_roundtrip(display);
        close(fd);
        if (verbose)
            fprintf(stderr, "vkbd: keyboard created, keymap %s uploaded (%zu bytes)\n",
                    names.layout, size);
        sleep_ms(settle_ms);
    }

    int rc = 0;
    for (; i < argc && rc == 0; i++)
        rc = run_token(argv[i]);
    if (use_stdin && rc == 0) {
        char line[4096];
        while (rc == 0 && fgets(line, sizeof line, stdin)) {
            // Tokens separated by blanks; "text:" takes the rest of the line.
            char* p = line;
            p[strcspn(p, "\n")] = '\0';
            while (*p && rc == 0) {
                while (*p == ' ' || *p == '\t')
                    p++;
                if (!*p)
                    break;
                if (*p == '#')
                    break;
                if (strncmp(p, "text:", 5) == 0) {
                    rc = run_token(p);
                    break;
                }
                char* end = p + strcspn(p, " \t");
                char save = *end;
                *end = '\0';
                rc = run_token(p);
                *end = save;
                p = end;
            }
            if (verbose)
                fprintf(stderr, "vkbd: line done\n");
            printf("ok\n");
            fflush(stdout);
        }
    }
    if (!dry_run) {
        wl_display_roundtrip(display);
        zwp_virtual_keyboard_v1_destroy(vkbd);
        wl_display_roundtrip(display);
        wl_display_disconnect(display);
    }
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    xkb_context_unref(ctx);
    return rc == 0 ? 0 : 2;
}
