<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
    <context>
        <name>CBriselVideoSetupDialog</name>
        <message>
            <source>Threshold A:</source>
            <translation>しきい値 A:</translation>
        </message>
        <message>
            <source>Threshold B:</source>
            <translation>しきい値 B:</translation>
        </message>
        <message>
            <source>Link</source>
            <translation>連動</translation>
        </message>
        <message>
            <source>Cameras</source>
            <translation>カメラ</translation>
        </message>
    </context>
    <context>
        <name>CCorvelPropertiesDialog</name>
        <message>
            <source>Scanner properties</source>
            <translation>スキャナーのプロパティ</translation>
        </message>
    </context>
    <context>
        <name>CFictorPropertiesDialog</name>
        <message>
            <source>Scanner properties</source>
            <translation>ｽｷｬﾅ ﾌﾟﾛﾊﾟﾃｨｰ</translation>
        </message>
        <message>
            <source> Properties </source>
            <translation> ﾌﾟﾛﾊﾟﾃｨｰ </translation>
        </message>
        <message>
            <source>Model:</source>
            <translation>ﾓﾃﾞﾙ:</translation>
        </message>
        <message>
            <source>Serial Number:</source>
            <translation>ｼﾘｱﾙ番号:</translation>
        </message>
    </context>
    <context>
        <name>CHDRDlg</name>
        <message>
            <source>High Dynamic Range</source>
            <translation>ハイダイナミックレンジ (HDR)</translation>
        </message>
        <message>
            <source>Mode :</source>
            <translation>モード:</translation>
        </message>
        <message>
            <source>Exposure time (register - µs):</source>
            <translation>露光時間 (レジスタ - µs):</translation>
        </message>
        <message>
            <source>Slopes :</source>
            <translation>スロープ数:</translation>
        </message>
        <message>
            <source>KneePoint 1 (&lt; KneePoint2)</source>
            <translation>ニーポイント 1 (&lt; ニーポイント 2)</translation>
        </message>
        <message>
            <source>KneePoint 2 (&lt; ExposureTime)</source>
            <translation>ニーポイント 2 (&lt; 露光時間)</translation>
        </message>
        <message>
            <source>Vlow2 (&lt; Vlow3)</source>
            <translation>Vlow2 (&lt; Vlow3)</translation>
        </message>
        <message>
            <source>Vlow3 (&gt; Vlow2)</source>
            <translation>Vlow3 (&gt; Vlow2)</translation>
        </message>
        <message>
            <source>Set HDR Raw value</source>
            <translation>HDR 生値を設定</translation>
        </message>
        <message>
            <source>Annuler</source>
            <translation>キャンセル</translation>
        </message>
        <message>
            <source>Internal</source>
            <translation>内部</translation>
        </message>
        <message>
            <source>External</source>
            <translation>外部</translation>
        </message>
    </context>
    <context>
        <name>CQDBXSApp</name>
        <message>
            <source>The sensor does not match the calibration file! Please check the calibration file.</source>
            <translation>センサーがキャリブレーションファイルと一致しません。キャリブレーションファイルを確認してください。</translation>
        </message>
        <message>
            <source>Error! The scanner is not properly connected to the controller. Please turn off the controller and check the scanner connection before running the software again.</source>
            <translation>エラー: スキャナーがコントローラーに正しく接続されていません。コントローラーの電源を切り、スキャナーの接続を確認してからソフトウェアを再起動してください。</translation>
        </message>
        <message>
            <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
            <translation>E.C.U から応答がありません
現在の処理は終了しました。

E.C.U の状態を確認してから OK を押して続行してください</translation>
        </message>
        <message>
            <source>Can not connect the ECU.
Check the connection and click on Retry.</source>
            <translation>ECU に接続できません。
接続を確認して [再試行] をクリックしてください。</translation>
        </message>
        <message>
            <source>Brisel properties</source>
            <translation>Brisel のプロパティ</translation>
        </message>
    </context>
    <context>
        <name>CQDCorvelApp</name>
        <message>
            <source>QDNDIShared.dll is not valid!</source>
            <translation>QDNDIShared.dll が無効です。</translation>
        </message>
    </context>
    <context>
        <name>CQDHarlenApp</name>
        <message>
            <source>QDNDIShared.dll is not valid!</source>
            <translation>QDNDIShared.dll が無効です。</translation>
        </message>
        <message>
            <source>Message</source>
            <translation>メッセージ</translation>
        </message>
        <message>
            <source>No response from the Scanner
The current process has been closed.

Verify the state of the scanner then press OK to continue</source>
            <translation>スキャナーから応答がありません
現在の処理は終了しました。

スキャナーの状態を確認してから OK を押して続行してください</translation>
        </message>
        <message>
            <source>Can not connect the scanner.
Check the connection and click on Retry.</source>
            <translation>スキャナーに接続できません。
接続を確認して [再試行] をクリックしてください。</translation>
        </message>
    </context>
    <context>
        <name>CQDPXIIApp</name>
        <message>
            <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
            <translation>E.C.U から応答がありません
現在の処理は終了しました。

E.C.U の状態を確認してから OK を押して続行してください</translation>
        </message>
        <message>
            <source>Can not connect the ECU.
Check the connection and click on Retry.</source>
            <translation>ECU に接続できません。
接続を確認して [再試行] をクリックしてください。</translation>
        </message>
        <message>
            <source>PellixII properties</source>
            <translation>PellixII のプロパティ</translation>
        </message>
    </context>
    <context>
        <name>CQDPXSApp</name>
        <message>
            <source>Can not connect the ECU.
Check the connection and press Retry.</source>
            <translation>ECU に接続できません。
接続を確認して [再試行] を押してください。</translation>
        </message>
        <message>
            <source>Error! A newer version of the E.C.U. firmware (at least %04d) than the one you have (%04d) is needed.</source>
            <translation>エラー: より新しい E.C.U. ファームウェア (%04d 以上) が必要です (現在のバージョン: %04d)。</translation>
        </message>
        <message>
            <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
            <translation>E.C.U から応答がありません
現在の処理は終了しました。

E.C.U の状態を確認してから OK を押して続行してください</translation>
        </message>
        <message>
            <source>More than one E.C.U release  found in directory :
%hs
</source>
            <translation>フォルダーに複数の E.C.U リリースが見つかりました:
%hs
</translation>
        </message>
        <message>
            <source>Warning! It is recommended to have your scanner recalibrated every year for optimal digitization results.</source>
            <translation>警告: 最適なデジタイズ結果を得るため、スキャナーを毎年再キャリブレーションすることをお勧めします。</translation>
        </message>
    </context>
    <context>
        <name>CQD_CmdDriver</name>
        <message>
            <source>Can not connect the ECU.
Check the connection and press Retry.</source>
            <translation>ECU に接続できません。
接続を確認して [再試行] を押してください。</translation>
        </message>
        <message>
            <source>Driver %hs is already installed.
Do you want to re-install it?</source>
            <translation>ドライバー %hs は既にインストールされています。
再インストールしますか?</translation>
        </message>
        <message>
            <source>Driver directory not defined for machine %hs</source>
            <translation>マシン %hs のドライバーフォルダーが定義されていません</translation>
        </message>
        <message>
            <source>The driver directory "%hs" is not a folder name.</source>
            <translation>ドライバーフォルダー「%hs」はフォルダー名ではありません。</translation>
        </message>
        <message>
            <source>Unable to find the driver in directory :
%hs\%hs
</source>
            <translation>フォルダーにドライバーが見つかりません:
%hs\%hs
</translation>
        </message>
        <message>
            <source>More than one driver found in directory :
%hs\%hs
</source>
            <translation>フォルダーに複数のドライバーが見つかりました:
%hs\%hs
</translation>
        </message>
        <message>
            <source>Unable to find the file parameters for the driver in directory :
%hs\%hs
</source>
            <translation>フォルダーにドライバーのパラメーターファイルが見つかりません:
%hs\%hs
</translation>
        </message>
        <message>
            <source>The machine record names an axis channel beyond 0 to 7.</source>
            <translation>マシンレコードに 0～7 の範囲外の軸チャンネルが指定されています。</translation>
        </message>
        <message>
            <source>Error during the installation procedure</source>
            <translation>インストール中にエラーが発生しました</translation>
        </message>
    </context>
    <context>
        <name>CQD_DialogPellixProperties</name>
        <message>
            <source>Available</source>
            <translation>使用可能</translation>
        </message>
        <message>
            <source>%s is not a valid number</source>
            <translation>%s は有効な数値ではありません</translation>
        </message>
        <message>
            <source>Scanner properties</source>
            <translation>スキャナーのプロパティ</translation>
        </message>
        <message>
            <source> Properties </source>
            <translation> プロパティ </translation>
        </message>
        <message>
            <source>Model :</source>
            <translation>モデル:</translation>
        </message>
        <message>
            <source>Serial number :</source>
            <translation>シリアル番号:</translation>
        </message>
        <message>
            <source>Calibration date :</source>
            <translation>キャリブレーション日:</translation>
        </message>
        <message>
            <source>ECU firmware version (Pecut) :</source>
            <translation>ECU ファームウェア (Pecut):</translation>
        </message>
        <message>
            <source>ECU firmware version (Pellix.bit) :</source>
            <translation>ECU ファームウェア (Pellix.bit):</translation>
        </message>
        <message>
            <source>Scanner firmware version :</source>
            <translation>スキャナーファームウェア:</translation>
        </message>
        <message>
            <source>w parameter :</source>
            <translation>w パラメーター:</translation>
        </message>
        <message>
            <source> Parameters </source>
            <translation> パラメーター </translation>
        </message>
        <message>
            <source>Display halo (working distance)</source>
            <translation>ハローを表示 (作業距離)</translation>
        </message>
        <message>
            <source>Allow automatic video settings</source>
            <translation>自動ビデオ設定を許可</translation>
        </message>
        <message>
            <source>Delta :</source>
            <translation>デルタ:</translation>
        </message>
        <message>
            <source>Allow continuous acquisition mode</source>
            <translation>連続取得モードを許可</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>キャンセル</translation>
        </message>
        <message>
            <source>Production</source>
            <translation>生産</translation>
        </message>
    </context>
    <context>
        <name>CQD_DialogUnitProgress</name>
        <message>
            <source>Load Machine Driver</source>
            <translation>マシンドライバーの読み込み</translation>
        </message>
        <message>
            <source>Initializing the machine, please wait...</source>
            <translation>マシンを初期化しています。お待ちください...</translation>
        </message>
        <message>
            <source>Loading E.C.U update</source>
            <translation>E.C.U 更新の読み込み</translation>
        </message>
        <message>
            <source>Updating E.C.U, please wait...</source>
            <translation>E.C.U を更新しています。お待ちください...</translation>
        </message>
    </context>
    <context>
        <name>QuendaServer</name>
        <message>
            <source>Failed to load libQuendaCore.so: %1</source>
            <translation>libQuendaCore.so を読み込めませんでした: %1</translation>
        </message>
        <message>
            <source>Socket error!</source>
            <translation>ソケット エラー</translation>
        </message>
        <message>
            <source>Failed to create listen socket (port %u): Error %d.
Please check the following:
- In the Task Manager, terminate all instances of QuendaServer.exe
  (aka "Quenda Toolkit Server") then restart the application.
- If the problem persists, add an exception for QuendaServer.exe
  in your firewall (Windows Firewall or any antivirus).
- If none of the above solutions work, open a command line
  prompt and run command "netstat -a -n -b -p TCP"
  Check that no Local Address ends with ":%u".
  If Port %u is already used by another process, either
  terminate it or edit QuendaServer.ini and set an unused port.</source>
            <translation>待ち受けソケットを作成できませんでした (ポート %u): エラー %d。
次の点を確認してください:
- タスク マネージャーで QuendaServer.exe のインスタンスをすべて終了し
  (別名「Quenda Toolkit Server」)、アプリケーションを再起動してください。
- 問題が解決しない場合は、ファイアウォール (Windows ファイアウォールまたはウイルス対策ソフト) に
  QuendaServer.exe の例外を追加してください。
- いずれの方法でも解決しない場合は、コマンド
  プロンプトを開いて「netstat -a -n -b -p TCP」を実行し、
  ローカル アドレスが「:%u」で終わるものがないか確認してください。
  ポート %u が別のプロセスで使用されている場合は、
  そのプロセスを終了するか、QuendaServer.ini で未使用のポートを設定してください。</translation>
        </message>
        <message>
            <source>Failed to listen: unknown address </source>
            <translation>待ち受けに失敗しました: 不明なアドレス </translation>
        </message>
    </context>
    <context>
        <name>ScannerWindows</name>
        <message>
            <source>FPGA Version:</source>
            <translation>FPGA バージョン:</translation>
        </message>
        <message>
            <source>Firmware Version:</source>
            <translation>ファームウェア バージョン:</translation>
        </message>
    </context>
</TS>
