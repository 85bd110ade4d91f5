/*
 * Holds a fixed catalog as constexpr arrays: collectors, findings with the places and evidence
 * they cite, a separate set of critical findings, questions, two sets of fixes, and score areas.
 * Each accessor returns a span over one array. The arrays have static storage and their
 * string_views point at literals, so spans and views stay valid for the life of the program.
 * Findings name their collector by its key, and area_of_category maps each finding category to one
 * of the area names.
 */
#include "catalog.h"

#include <array>

namespace vorna::demo {
namespace {

using sv = std::string_view;

// Each entry pairs a key with a display name and a number, and the findings below refer to
// collectors by that key. The array size is deduced from the entries, so adding one needs no other
// change here. The last key has no finding in either findings array.
constexpr std::array collectors = {
    CollectorSpec{"defender", "Defender status", 900},      CollectorSpec{"firewall", "Firewall rules", 1800},
    CollectorSpec{"updates", "Windows Update", 21600},      CollectorSpec{"accounts", "Local accounts", 3600},
    CollectorSpec{"autoruns", "Startup items", 3600},       CollectorSpec{"ports", "Listening ports", 600},
    CollectorSpec{"ssh_config", "SSH configuration", 3600}, CollectorSpec{"wsl_packages", "WSL packages", 43200},
    CollectorSpec{"usb_devices", "USB devices", 86400},
};

// Places and evidence, one array per template.
constexpr std::array<sv, 1> w_rtp = {"HKLM\\SOFTWARE\\Policies\\Microsoft\\Windows Defender\\Real-Time Protection"};
// The where and evidence arrays of one template are declared side by side under the same suffix.
// Their sizes are written out: more initializers than the size will not compile, but fewer leave
// empty string_views at the end of the array.
constexpr std::array<sv, 3> f_rtp = {"DisableRealtimeMonitoring = 1 (REG_DWORD)",
                                     "value written by gpupdate.exe at 22:41, outside any maintenance window",
                                     "last full scan finished 9 days ago"};
// Tamper-protection template: one place and two evidence lines, so its finding gives 1 as its
// final number.
constexpr std::array<sv, 1> w_tamper = {"Windows Security > Virus & threat protection settings"};
constexpr std::array<sv, 2> f_tamper = {"TamperProtection = 4 (off)", "MpPreference query by VORNA native sensor"};
// Three places, so the scan-exclusion finding gives 3 as its final number.
constexpr std::array<sv, 3> w_exclusion = {"D:\\", "E:\\", "C:\\Users\\dev\\source"};
constexpr std::array<sv, 2> f_exclusion = {"ExclusionPath added by an administrator",
                                           "files in excluded folders are never scanned, also not on access"};
// Signature-age template: one place and two evidence lines.
constexpr std::array<sv, 1> w_signatures = {"Microsoft Defender Antivirus"};
constexpr std::array<sv, 2> f_signatures = {"AntivirusSignatureAge = 4 days",
                                            "update source: Microsoft Update (unreachable)"};

// Firewall templates: the inbound-rule finding cites three places and gives 3. The Remote Desktop
// and logging findings cite one place each and give 1.
constexpr std::array<sv, 3> w_inbound = {"rule \"node.exe\" (TCP, all ports, Public)",
                                         "rule \"python.exe\" (UDP, all ports, Public)",
                                         "rule \"Steam\" (TCP 27036, Public)"};
constexpr std::array<sv, 3> f_inbound = {"Action = Allow, Profile = Public, RemoteAddress = Any",
                                         "created when the program first asked for network access",
                                         "Get-NetFirewallRule -Direction Inbound -Enabled True"};
constexpr std::array<sv, 1> w_rdp = {"rule \"Remote Desktop - User Mode (TCP-In)\""};
constexpr std::array<sv, 2> f_rdp = {"LocalPort = 3389, RemoteAddress = Any", "fDenyTSConnections = 0"};
// The only firewall template with a single evidence line.
constexpr std::array<sv, 1> w_fwlog = {"Private profile"};
constexpr std::array<sv, 1> f_fwlog = {"LogAllowed = False, LogBlocked = False"};

// Update templates: the missing-update finding cites three places and gives 3. The paused and
// driver findings give 1 each.
constexpr std::array<sv, 3> w_kb = {"KB5033375 (2026-11 cumulative update)", "KB5032189 (.NET Framework)",
                                    "KB5034441 (WinRE)"};
constexpr std::array<sv, 3> f_kb = {"released 34 days ago, not installed", "Windows Update last succeeded 36 days ago",
                                    "wuauserv running, downloads deferred by policy"};
constexpr std::array<sv, 1> w_paused = {"Settings > Windows Update"};
constexpr std::array<sv, 2> f_paused = {"PauseUpdatesExpiryTime = 2027-01-05", "paused by the local user"};
constexpr std::array<sv, 1> w_drivers = {"Optional updates"};
constexpr std::array<sv, 1> f_drivers = {"2 driver updates offered: Realtek Audio, Intel Bluetooth"};

// Account templates: the blank-password finding has one place, and the never-expiring and inactive
// findings have three places each. Their final numbers are 1, 3 and 3.
constexpr std::array<sv, 1> w_blank = {"account \"Administrator\""};
constexpr std::array<sv, 3> f_blank = {"PasswordRequired = False", "account enabled, last logon never",
                                       "VORNA reported it to the independent health monitor"};
constexpr std::array<sv, 3> w_noexpire = {"account \"dev\"", "account \"backup\"", "account \"kiosk\""};
constexpr std::array<sv, 2> f_noexpire = {"PasswordExpires = False", "password last set 412 days ago"};
constexpr std::array<sv, 3> w_inactive = {"account \"olduser\"", "account \"test\"", "account \"temp-admin\""};
constexpr std::array<sv, 2> f_inactive = {"last logon 190 days ago", "member of: Users"};

// Startup templates: three programs, two tasks and two leftover entries. The findings give 3, 2
// and 2 to match.
constexpr std::array<sv, 3> w_unsigned = {"C:\\Users\\dev\\AppData\\Roaming\\syncagent\\syncagent.exe",
                                          "C:\\ProgramData\\Updater\\upd.exe",
                                          "C:\\Users\\dev\\AppData\\Local\\Temp\\helper.exe"};
constexpr std::array<sv, 3> f_unsigned = {"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                                          "Authenticode: not signed",
                                          "first seen 3 days ago, SHA-256 unknown to reputation"};
constexpr std::array<sv, 2> w_task = {"task \\Microsoft\\Office\\OfficeTelemetry", "task \\UpdateCheck"};
constexpr std::array<sv, 2> f_task = {"action: powershell.exe -File C:\\Users\\dev\\scripts\\check.ps1",
                                      "trigger: at logon, runs with highest privileges"};
// A single evidence line serves both leftover places.
constexpr std::array<sv, 2> w_missing = {"HKLM\\...\\Run\\OldVpnClient", "Startup folder\\notes.lnk"};
constexpr std::array<sv, 1> f_missing = {"target file does not exist"};

// Port templates: the SMBv1 finding has one place, the listener and development-server findings
// have two each, and the port-forwarding finding has one. The development-server and
// port-forwarding findings carry "wsl" as their platform although their collector key is shared
// with Windows findings.
constexpr std::array<sv, 1> w_smb1 = {"Windows feature SMB1Protocol"};
constexpr std::array<sv, 2> f_smb1 = {"State = Enabled", "no SMBv1 client connections in the last 30 days"};
constexpr std::array<sv, 2> w_listen = {"0.0.0.0:5985 (WinRM, svchost.exe)", "0.0.0.0:3389 (TermService)"};
constexpr std::array<sv, 2> f_listen = {"bound to every interface, reachable from the local network",
                                        "netstat -ano reports LISTENING"};
constexpr std::array<sv, 2> w_devserver = {"0.0.0.0:3000 (node, pid 2211)", "0.0.0.0:8000 (python3 -m http.server)"};
constexpr std::array<sv, 2> f_devserver = {"listening inside WSL with mirrored networking", "serves /home/dev/project"};
constexpr std::array<sv, 1> w_portproxy = {"netsh interface portproxy"};
constexpr std::array<sv, 1> f_portproxy = {"v4tov4 listenport=2222 connectport=22 connectaddress=172.24.0.2"};

// SSH templates: password login and root login each cite the same configuration file as their one
// place, and the key finding cites two key files.
constexpr std::array<sv, 1> w_sshpass = {"/etc/ssh/sshd_config"};
constexpr std::array<sv, 2> f_sshpass = {"PasswordAuthentication yes", "sshd listening on 0.0.0.0:22"};
constexpr std::array<sv, 1> w_sshroot = {"/etc/ssh/sshd_config"};
constexpr std::array<sv, 1> f_sshroot = {"PermitRootLogin yes"};
constexpr std::array<sv, 2> w_sshkey = {"/home/dev/.ssh/id_ed25519", "/home/dev/.ssh/id_rsa"};
constexpr std::array<sv, 2> f_sshkey = {"key is not encrypted", "mode 0600, owner dev"};

// Package templates: three vulnerable packages, so that finding gives 3. The held and unattended
// findings give 1 each.
constexpr std::array<sv, 3> w_vuln = {"openssl 3.0.11-1~deb12u1", "sudo 1.9.13p3-1", "libexpat1 2.5.0-1"};
constexpr std::array<sv, 3> f_vuln = {"fixed version available in bookworm-security",
                                      "apt-get upgrade was last run 41 days ago", "package is installed and in use"};
constexpr std::array<sv, 1> w_held = {"apt-mark showhold"};
constexpr std::array<sv, 1> f_held = {"held: linux-libc-dev, docker-ce"};
constexpr std::array<sv, 1> w_unattended = {"/etc/apt/apt.conf.d/20auto-upgrades"};
constexpr std::array<sv, 1> f_unattended = {"file missing; unattended-upgrades not installed"};

// Fixed findings, grouped by collector key in the collectors' order, with none for the last
// collector. The fields are: collector key, platform ("win" or "wsl"), severity, category, title,
// explanation, advice, where, evidence, and a final number. In every entry that number equals the
// size of the where array it cites: 3 for w_exclusion, 2 for w_task, 1 for w_rtp. A where array
// that changes size needs its number changed as well. The severities are critical, high, medium,
// low and notice. The string "wsl" appears both as a platform and as a category.
constexpr std::array findings = {
    FindingSpec{"defender", "win", "critical", "malware", "Real-time protection is off",
                "Real-time protection was switched off outside a maintenance window, so files are no longer scanned "
                "when they are opened.",
                "Turn real-time protection back on in Windows Security, then find out which policy or program switched "
                "it off; VORNA keeps watching the setting.",
                w_rtp, f_rtp, 1},
    FindingSpec{"defender", "win", "high", "malware", "Tamper protection is disabled",
                "Without tamper protection, malicious software can change Defender's settings; VORNA native sensor "
                "confirmed the setting.",
                "Switch tamper protection on in Windows Security > Virus & threat protection settings; it cannot be "
                "changed by programs once it is on.",
                w_tamper, f_tamper, 1},
    FindingSpec{"defender", "win", "medium", "malware", "Scan exclusion covers a whole folder tree",
                "An exclusion this wide lets anything stored below it run unscanned.",
                "Narrow the exclusion to the exact files or processes that need it, or remove it; whole drives and "
                "source trees should be scanned.",
                w_exclusion, f_exclusion, 3},
    FindingSpec{"defender", "win", "low", "malware", "Virus signatures are older than 3 days",
                "Defender could not fetch new signatures; detection of recent threats is weaker.",
                "Check the network path to Microsoft Update and run a signature update by hand; VORNA checks again at "
                "the next run.",
                w_signatures, f_signatures, 1},
    FindingSpec{"firewall", "win", "high", "network", "Inbound rule allows a program on public networks",
                "The rule lets any host on a public network reach the program, for example in a café or at an airport.",
                "Limit the rule to the Private profile or to the addresses that need it, or delete it if the program "
                "does not serve anything.",
                w_inbound, f_inbound, 3},
    FindingSpec{"firewall", "win", "medium", "network", "Remote Desktop is open to all addresses",
                "Remote Desktop accepts connections from any address instead of the local subnet.",
                "Restrict the rule to the local subnet or to a VPN range, and require Network Level Authentication.",
                w_rdp, f_rdp, 1},
    FindingSpec{"firewall", "win", "low", "network", "Firewall logging is off",
                "Without logs, VORNA cannot show which connections were blocked.",
                "Turn on logging of dropped packets for the Private and Public profiles so blocked connections can be "
                "reviewed.",
                w_fwlog, f_fwlog, 1},
    FindingSpec{"updates", "win", "high", "patching", "Security update missing for 34 days",
                "A security update released more than a month ago is still not installed.",
                "Install the update from Settings > Windows Update and restart; VORNA verifies the installed build at "
                "its next run.",
                w_kb, f_kb, 3},
    FindingSpec{"updates", "win", "medium", "patching", "Automatic updates are paused",
                "Updates stay paused until the date shown; security fixes wait until then.",
                "Resume updates in Settings > Windows Update; paused updates also hold back security fixes.", w_paused,
                f_paused, 1},
    FindingSpec{"updates", "win", "low", "patching", "Optional driver updates are pending",
                "Driver updates are offered but not installed.",
                "Review the offered drivers and install the ones for devices you use; nothing urgent.", w_drivers,
                f_drivers, 1},
    FindingSpec{
        "accounts", "win", "critical", "identity", "Administrator account without a password",
        "The built-in Administrator account is enabled and needs no password to sign in.",
        "Disable the built-in Administrator account, or give it a long unique password and keep it out of daily use.",
        w_blank, f_blank, 1},
    FindingSpec{"accounts", "win", "medium", "identity", "Account password never expires",
                "The account keeps the same password for ever; a leaked password stays valid.",
                "Give the account a long unique password or a passkey; if it is a service account, move it to a "
                "managed service account.",
                w_noexpire, f_noexpire, 3},
    FindingSpec{"accounts", "win", "low", "identity", "Inactive account is still enabled",
                "Nobody has signed in with this account for months.",
                "Disable the account if nobody needs it any more, and remove it once you are sure.", w_inactive,
                f_inactive, 3},
    FindingSpec{"autoruns", "win", "high", "persistence", "Unsigned program starts at logon",
                "A program without a valid signature starts each time you sign in.",
                "Check where the program came from; if you do not know it, remove the startup entry and let VORNA "
                "quarantine the file.",
                w_unsigned, f_unsigned, 3},
    FindingSpec{
        "autoruns", "win", "medium", "persistence", "Scheduled task runs a script from a user folder",
        "A task with the highest privileges runs a script that any program of the user can change.",
        "Move the script to a folder only administrators can change, or run the task without the highest privileges.",
        w_task, f_task, 2},
    FindingSpec{"autoruns", "win", "low", "persistence", "Startup entry points to a missing file",
                "A leftover entry that starts nothing; harmless, but a place malware can reuse.",
                "Remove the leftover entry; nothing depends on it.", w_missing, f_missing, 2},
    FindingSpec{"ports", "win", "medium", "network", "SMBv1 server is enabled",
                "The outdated SMBv1 protocol is switched on although nothing uses it.",
                "Turn off the SMB1Protocol feature in Windows Features; current Windows versions do not need it.",
                w_smb1, f_smb1, 1},
    FindingSpec{"ports", "win", "high", "network", "Service listens on all interfaces",
                "The service is reachable from every network this machine joins.",
                "Bind the service to localhost or restrict it with a firewall rule to the networks that need it.",
                w_listen, f_listen, 2},
    FindingSpec{"ports", "wsl", "medium", "network", "Development server reachable from the network",
                "A server started inside WSL answers on every interface, not only on localhost.",
                "Start the server on 127.0.0.1 instead of 0.0.0.0, or stop it when you do not use it.", w_devserver,
                f_devserver, 2},
    FindingSpec{"ports", "wsl", "notice", "network", "Port forwarding from Windows to WSL is active",
                "Windows forwards a port into the WSL environment.",
                "Remove the port proxy with netsh if you no longer need to reach the WSL service from outside.",
                w_portproxy, f_portproxy, 1},
    FindingSpec{"ssh_config", "wsl", "high", "wsl", "SSH allows password login",
                "The SSH server inside WSL accepts passwords, which can be guessed.",
                "Set PasswordAuthentication no in /etc/ssh/sshd_config and use keys, then restart the SSH server.",
                w_sshpass, f_sshpass, 1},
    FindingSpec{"ssh_config", "wsl", "medium", "wsl", "SSH permits root login",
                "The root account can sign in over SSH directly.",
                "Set PermitRootLogin no (or prohibit-password) in /etc/ssh/sshd_config and restart the SSH server.",
                w_sshroot, f_sshroot, 1},
    FindingSpec{"ssh_config", "wsl", "low", "wsl", "Private key without a passphrase",
                "Anyone who copies this key file can use it.",
                "Add a passphrase with ssh-keygen -p, or keep the key in an agent backed by a hardware token.",
                w_sshkey, f_sshkey, 2},
    FindingSpec{
        "wsl_packages", "wsl", "high", "wsl", "Package with a known vulnerability",
        "An installed package has a published vulnerability and a fixed version is available.",
        "Run apt-get update and apt-get upgrade inside WSL; VORNA checks the installed versions at its next run.",
        w_vuln, f_vuln, 3},
    FindingSpec{"wsl_packages", "wsl", "medium", "wsl", "Packages are held back from upgrades",
                "Held packages never receive security fixes.",
                "Release the holds with apt-mark unhold unless a package truly must stay at its version.", w_held,
                f_held, 1},
    FindingSpec{"wsl_packages", "wsl", "low", "wsl", "Unattended upgrades are not configured",
                "Security updates inside WSL are installed only by hand.",
                "Install unattended-upgrades inside WSL and enable the security origin.", w_unattended, f_unattended,
                1},
};

// Evidence for the separate findings, with one place each.
constexpr std::array<sv, 1> w_dump = {"C:\\Users\\Public\\Downloads\\procdump64.exe"};
constexpr std::array<sv, 3> f_dump = {"process: procdump64.exe -ma lsass.exe",
                                      "parent: cmd.exe started from explorer.exe", "blocked by VORNA input hook: no"};
constexpr std::array<sv, 1> w_newadmin = {"account \"svc_backup2\""};
constexpr std::array<sv, 2> f_newadmin = {"added to Administrators 2 minutes ago",
                                          "created by: net.exe user svc_backup2 /add"};
// The evidence shows the key cut short, so no full key appears in the catalog.
constexpr std::array<sv, 1> w_rootkey = {"/root/.ssh/authorized_keys"};
constexpr std::array<sv, 2> f_rootkey = {"new key: ssh-ed25519 AAAAC3Nz...q9 unknown@laptop",
                                         "file changed 1 minute ago"};

// Findings kept apart from the fixed list and served by their own accessor. All three are
// critical, cite one place and give 1. They reuse existing collector keys and categories, so
// area_of_category maps them like the fixed findings.
constexpr std::array emerging = {
    FindingSpec{"defender", "win", "critical", "malware", "Credential dumping tool detected",
                "A tool that reads passwords out of memory ran against the LSASS process.",
                "Isolate the machine from the network, change the passwords of every account that signed in here, and "
                "review what else ran.",
                w_dump, f_dump, 1},
    FindingSpec{"accounts", "win", "critical", "identity", "New local administrator created",
                "An account was added to the Administrators group outside any change you approved.",
                "Remove the account from Administrators unless you created it, and check which program added it.",
                w_newadmin, f_newadmin, 1},
    FindingSpec{"ssh_config", "wsl", "critical", "wsl", "SSH key added for root",
                "A new key lets someone sign in as root inside WSL without a password.",
                "Remove the key from /root/.ssh/authorized_keys unless you added it, and check the WSL environment for "
                "other changes.",
                w_rootkey, f_rootkey, 1},
};

// Each question has a text, a flag, a severity and two answer texts. The first four form two pairs
// that share a text but differ in severity and answers. The fifth has an empty text but both
// answers. The last sets the flag and leaves all three texts empty.
constexpr std::array questions = {
    QuestionSpec{"Is this remote access expected?", false, "high", "Yes, I use Remote Desktop on this machine",
                 "No, close port 3389"},
    QuestionSpec{"Is this remote access expected?", false, "medium", "Yes, my IT department uses WinRM",
                 "No, stop the WinRM listener"},
    QuestionSpec{"Do you recognise this startup program?", false, "high", "Yes, keep syncagent.exe at logon",
                 "No, quarantine syncagent.exe"},
    QuestionSpec{"Do you recognise this startup program?", false, "low", "Yes, keep upd.exe", "No, remove upd.exe"},
    QuestionSpec{"", false, "medium", "Yes, the WSL port forward is mine", "No, remove the port proxy"},
    QuestionSpec{"", true, "low", "", ""},
};

// Initial fixes: title, state, reason, and a fourth text. Only the draft_failed entry fills the
// fourth text, with its failure message; the proposed and drafting entries leave it empty.
constexpr std::array fixes = {
    FixSpec{"Turn real-time protection back on", "proposed",
            "Real-time protection is off, so files are not scanned when they are opened.", ""},
    FixSpec{"Restrict Remote Desktop to the local subnet", "proposed",
            "Remote Desktop accepts connections from any address.", ""},
    FixSpec{"Disable SSH password login in WSL", "draft_failed", "The SSH server inside WSL accepts passwords.",
            "could not read /etc/ssh/sshd_config inside WSL: permission denied"},
    FixSpec{"Remove the unsigned startup entry", "drafting", "An unsigned program starts at logon.", ""},
};

// The second set, returned by replacement_fix_specs. Both are proposed and have an empty fourth
// text.
constexpr std::array more_fixes = {
    FixSpec{"Resume automatic updates", "proposed", "Automatic updates are paused.", ""},
    FixSpec{"Turn off the SMBv1 server", "proposed", "The outdated SMBv1 protocol is switched on.", ""},
};

// Each area has a name, a signed number and a flag. The first five names are exactly the results
// area_of_category can return. The last, with 0 and the flag off, is returned for no category.
constexpr std::array areas = {
    AreaSpec{"Endpoint protection", -4, true},
    AreaSpec{"Network exposure", -12, true},
    AreaSpec{"Patching", 3, true},
    AreaSpec{"Identity", 5, true},
    AreaSpec{"WSL hygiene", -20, true},
    AreaSpec{"Removable media", 0, false},
};

}  // namespace

// Each accessor views its static array as a span of const elements, so nothing is copied and the
// span never outlives its data.
std::span<const CollectorSpec> collector_specs() { return collectors; }
std::span<const FindingSpec> finding_specs() { return findings; }
std::span<const FindingSpec> emerging_finding_specs() { return emerging; }
std::span<const QuestionSpec> question_specs() { return questions; }
std::span<const FixSpec> fix_specs() { return fixes; }
std::span<const FixSpec> replacement_fix_specs() { return more_fixes; }
std::span<const AreaSpec> area_specs() { return areas; }

// Maps a finding category to an area name; malware and persistence both land on Endpoint
// protection. The comparison is exact and case-sensitive, so "Network" matches nothing.
std::string_view area_of_category(std::string_view category) {
    if (category == "malware" || category == "persistence") return "Endpoint protection";
    if (category == "network") return "Network exposure";
    if (category == "patching") return "Patching";
    if (category == "identity") return "Identity";
    if (category == "wsl") return "WSL hygiene";
    // Any other category, an empty one included, is counted under Endpoint protection without any
    // sign, so a category added to the arrays needs its own line here.
    return "Endpoint protection";
}

}  // namespace vorna::demo
